#pragma once
// The per-language title banners under assets/titles/: NAME + "Chn" / "Eng" / "Kor" for the
// login, sign-up and account views, the scan view, the book list, the colouring screen and
// its colour picker. Each is a ribbon in the screen's colour with the title in the app's
// brown, in the font of its language; all are the same size, so a screen's layout does not
// move when the language changes.
#include <string>
#include <vector>

#include "demo/art_piece.h"

namespace arbook::demo {

constexpr int kTitleWidth = 560;
constexpr int kTitleHeight = 140;

std::vector<ArtPiece> TitleArt();

}  // namespace arbook::demo
