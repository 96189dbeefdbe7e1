#pragma once
// The shared look of the app's UI art: a warm, soft palette and the pieces every screen
// reuses (round icon faces, raised button faces, panels, an open book, stars, a check mark).
#include "demo/shape.h"
#include "demo/smooth_canvas.h"

namespace arbook::demo::art {

constexpr Color32 kBrown{89, 37, 2, 255};  // the app's text colour
constexpr Color32 kWhite{255, 255, 255, 255};
constexpr Color32 kCream{255, 249, 236, 255};
constexpr Color32 kPeach{255, 226, 196, 255};
constexpr Color32 kOrange{255, 163, 72, 255};
constexpr Color32 kYellow{255, 212, 90, 255};
constexpr Color32 kGreen{116, 194, 108, 255};
constexpr Color32 kSky{120, 192, 238, 255};
constexpr Color32 kPink{246, 142, 164, 255};
constexpr Color32 kPurple{170, 136, 218, 255};
constexpr Color32 kTeal{92, 190, 178, 255};
constexpr Color32 kRed{236, 96, 90, 255};
constexpr Color32 kGrey{184, 180, 174, 255};
constexpr Color32 kShadow{89, 37, 2, 64};

Color32 Mix(Color32 a, Color32 b, double t);
Color32 Lighter(Color32 c, double t);
Color32 Darker(Color32 c, double t);  // toward a warm dark brown, not black
Color32 WithAlpha(Color32 c, int alpha);

// A vertical gradient, top colour over bottom colour, spanning y0..y1.
Gradient Vertical(double y0, Color32 bottom, double y1, Color32 top);

// The whole canvas as a shape.
Shape Everything(const SmoothCanvas& canvas);

// A round icon face: soft shadow, gradient, white rim and a gloss.
void Badge(SmoothCanvas& c, Point centre, double radius, Color32 base);

// A raised button face in box (the shadow falls up to depth + blur below it).
void Plate(SmoothCanvas& c, Bounds box, double radius, Color32 base, double depth = 8);

// A flat panel: soft shadow, fill, a border inside the edge and a thin line inside that.
void Panel(SmoothCanvas& c, Bounds box, double radius, Color32 fill, Color32 border, double borderWidth);

// An open book seen from the front, width wide, centred at centre.
void OpenBook(SmoothCanvas& c, Point centre, double width, Color32 cover, Color32 lines);

// A five-tipped star with rounded tips.
Shape RoundStar(Point centre, double outer, double rotation = 0);

// A tick, as a stroke through three points scaled to size around centre.
Shape Tick(Point centre, double size, double width);

}  // namespace arbook::demo::art
