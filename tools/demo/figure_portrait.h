#pragma once
// A choice button's portrait drawn from the figure itself: its mesh in the bind pose seen
// front-on (the figure faces +z, toward the viewer), lit from the upper left, fitted into the
// middle of a badge picture, by a small depth-buffered rasteriser with supersampling.
#include "demo/glb_writer.h"
#include "platform/media/picture_codec.h"

namespace arbook::demo {

// `under` with the figure drawn over it; the figure's bounds fill `fill` of the picture's
// height (or width, whichever is tighter) around the picture's centre.
Picture DrawFigurePortrait(const GlbFigure& figure, Picture under, double fill = 0.78);

}  // namespace arbook::demo
