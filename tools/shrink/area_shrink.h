#pragma once
// Shrinking a picture by area averaging: each target pixel is the coverage-weighted mean of
// the source pixels under it, so text and thin lines stay readable where bilinear sampling
// (which reads only the nearest four) would drop pixels. Colours are averaged premultiplied by
// alpha, so a transparent pixel lends no colour to its opaque neighbours.
#include "platform/media/picture_codec.h"

namespace arbook::shrink {

// A picture of width x height no larger than the source on either side; empty for a bad size
// or an inconsistent source.
Picture ShrinkByArea(const Picture& source, int width, int height);

// The height that keeps the source's aspect ratio at `width` (at least 1); 0 for a bad width.
int HeightForWidth(const Picture& source, int width);

}  // namespace arbook::shrink
