#pragma once
// The app's UI pictures, written under assets/ui/: the main menu's icons, buttons, language
// pills and list, the popup's panel and buttons, the about screen's background, tabs and
// section illustrations, and the caution screen's panel, icon, toggle and button. Every one
// but the two full-screen backgrounds is a shape on a transparent ground.
#include <vector>

#include "demo/art_piece.h"

namespace arbook::demo {

std::vector<ArtPiece> UiArt();

}  // namespace arbook::demo
