/*
 * Makes the flat frame for hosts without 3D drawing. The null renderer reports its reason on the
 * first frame only, then passes the camera's background colour and the backdrop to a free function
 * that fills the frame and lays the scaled picture over it.
 */
#include "platform/render/scene_renderer.h"

#include <algorithm>

#include "platform/engine/diagnostics.h"

namespace arbook {

Picture BackdropPicture(const Color& background, int width, int height, const Picture* backdrop) {
  Picture out;
  if (width <= 0 || height <= 0) return out;
  out.width = width;
  out.height = height;
  out.pixels.assign(static_cast<size_t>(width) * height, Color{background.r, background.g, background.b, 1}.To32());
  if (!backdrop || backdrop->empty() || backdrop->width <= 0 || backdrop->height <= 0) return out;
  // Nearest pixel of the picture scaled to cover the frame, centred.
  const float s = std::max(float(width) / backdrop->width, float(height) / backdrop->height);
  // A 100x100 backdrop in a 200x100 frame gets s = 2 and oy = -50, so equal strips are cut at both
  // edges.
  const float ox = (width - backdrop->width * s) / 2, oy = (height - backdrop->height * s) / 2;
  for (int y = 0; y < height; ++y) {
    // Samples at the pixel's centre; the clamp keeps rounding at the edges inside the backdrop.
    const int sy = std::clamp(static_cast<int>((y + 0.5f - oy) / s), 0, backdrop->height - 1);
    for (int x = 0; x < width; ++x) {
      const int sx = std::clamp(static_cast<int>((x + 0.5f - ox) / s), 0, backdrop->width - 1);
      out.pixels[static_cast<size_t>(y) * width + x] = backdrop->pixels[static_cast<size_t>(sy) * backdrop->width + sx];
    }
  }
  return out;
}

Picture NullSceneRenderer::Render(const Camera& camera, int width, int height, const Picture* backdrop) {
  if (!told_) {
    told_ = true;
    Diagnostics::Report("3D drawing: " + reason_ + "; the 3D scene runs but is not drawn");
  }
  return BackdropPicture(camera.backgroundColor, width, height, backdrop);
}

}  // namespace arbook
