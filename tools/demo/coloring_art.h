#pragma once
// The colouring screen's UI art: its background, tool icons, palette slot and marker, the
// thumbnail cell, the panels, and the export frame with its transparent window.
#include <vector>

#include "demo/art_piece.h"

namespace arbook::demo {

// The export frame's size and the window inside it where the drawing shows through.
constexpr int kFrameWidth = 1200, kFrameHeight = 1600, kFrameWindow = 1040;

std::vector<ArtPiece> ColoringArt();

}  // namespace arbook::demo
