#pragma once
// Text for the UI art: each script in its own font, fitted into a box, centred on its ink and
// drawn with a rim, so titles and labels read well on any colour.
#include <string>

#include "demo/smooth_canvas.h"
#include "demo/text_painter.h"

namespace arbook::demo {

enum class Script { Latin, Hangul, Han };

// The font file for the script; empty when none is installed.
std::string ScriptFontPath(Script script);

// Text fitted to a box: the mask is cropped to the ink's columns but keeps the whole line's
// rows, and band gives the rows a reference letter of the script covers (a capital, or one
// full-height glyph), so that texts of one script share a size and a baseline.
struct FittedText {
  TextMask mask;
  int bandTop = 0, bandBottom = 0;  // rows of mask, top-down
};

// The reference letter fills most of maxHeight (less for a capital, whose line has
// descenders below it); long texts shrink to maxWidth. Han text is thickened a little to
// match the bold Latin and Hangul faces.
FittedText FitText(TextPainter& painter, const std::string& text, Script script, int maxWidth, int maxHeight);

// mask grown by radius pixels on every side, with soft edges.
TextMask Dilate(const TextMask& mask, int radius);

struct LabelStyle {
  Color32 colour;
  int rim = 0;          // 0: none
  Color32 rimColour{255, 255, 255, 255};
  int shadow = 0;       // drop of a soft shadow below the rim, 0: none
};

// Draws text fitted into the box centred at centre. False when the font is missing.
bool DrawLabel(SmoothCanvas& canvas, const std::string& text, Script script, Point centre, int maxWidth, int maxHeight,
               const LabelStyle& style);

}  // namespace arbook::demo
