#pragma once
// The larger UI pictures: the two screen backgrounds, the main menu's title banner and the
// about screen's section illustrations.
#include "demo/smooth_canvas.h"

namespace arbook::demo {

enum class Section { Main, Scan, Chara, Color, Info };

void DrawMainBackground(SmoothCanvas& c);   // sky, clouds, stars, hills with flowers
void DrawAboutBackground(SmoothCanvas& c);  // warm paper with soft dots and stars
void DrawMainTitle(SmoothCanvas& c);        // "AR Bramkin" on a ribbon under a book
void DrawSection(SmoothCanvas& c, Section section);

}  // namespace arbook::demo
