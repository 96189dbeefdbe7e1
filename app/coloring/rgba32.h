#pragma once
// The pixel of the paint buffer and the fill colour. It is the engine's 8-bit colour itself, so
// the buffer uploads to the display texture without a conversion pass.
#include "platform/engine/color.h"

namespace arbook {

using Rgba32 = Color32;

// Float colours clamp each channel to 0..1, scale by 255 and truncate.
inline Rgba32 ToRgba32(const Color& color) { return color.To32(); }

}  // namespace arbook
