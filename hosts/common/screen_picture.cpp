/*
 * Draws the host's screen, trying the shared GL screen first and falling back to the CPU renderers
 * when GL is absent or returns an empty picture. Both ways show the same camera picture behind the
 * scene unless the caller gives a backdrop: GL takes the shared frame as it is, while the CPU way
 * has it converted to a Picture. The GL screen and the scene renderer are created on first use and
 * kept in statics.
 */
#include "hosts/common/screen_picture.h"

#include <cstdlib>
#include <memory>

#include "platform/backends/gles/gles_offscreen_screen.h"
#include "platform/backends/gles/gles_scene_renderer.h"
#include "platform/engine/diagnostics.h"
#include "platform/engine/object.h"
#include "platform/engine/service.h"
#include "platform/render/camera.h"
#include "platform/services/ar_kit.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_renderer.h"

namespace arbook {

namespace {

// The static is set once, failure included, so GL is not tried again after a failed start and the
// report is made a single time.
gles::OffscreenScreen* GlScreen() {
  static gles::OffscreenScreen* screen = [] {
    ErrorOr<gles::OffscreenScreen*> s = gles::OffscreenScreen::Shared();
    if (!s) {
      Diagnostics::Report("screen drawing: " + s.error().message() + "; the screen is drawn on the CPU");
      return static_cast<gles::OffscreenScreen*>(nullptr);
    }
    return *s;
  }();
  return screen;
}

}  // namespace

SceneRenderer& HostSceneRenderer() {
  static std::unique_ptr<SceneRenderer> renderer = gles::CreateSceneRenderer();
  return *renderer;
}

std::shared_ptr<const CameraPicture> ShownCameraPicture(Engine& engine) {
  ArKit* kit = Service<ArKit>::Get();
  CameraFrames* frames = Service<CameraFrames>::Get();
  if (!kit || !frames || !kit->cameraBehaviourEnabled()) return {};
  Object* plane = kit->BackgroundPlane();
  if (!plane || !plane->activeInHierarchy()) return {};
  std::shared_ptr<const CameraPicture> p = frames->Latest(engine.time());
  // The pixel data must be exactly three bytes per pixel, 921600 for 640x480, because
  // CameraBackdrop indexes it without further checks.
  if (!p || p->width <= 0 || p->height <= 0 || p->rgb.size() != size_t(p->width) * p->height * 3) return {};
  return p;
}

Picture CameraBackdrop(Engine& engine) {
  std::shared_ptr<const CameraPicture> p = ShownCameraPicture(engine);
  if (!p) return {};
  Picture out;
  out.width = p->width;
  out.height = p->height;
  out.pixels.resize(size_t(p->width) * p->height);
  // The camera's rows run from the top, a picture's from the bottom.
  for (int y = 0; y < p->height; ++y) {
    // In a picture 480 rows high, output row 0 reads camera row 479 and output row 479 reads
    // camera row 0.
    const std::uint8_t* row = p->rgb.data() + size_t(p->height - 1 - y) * p->width * 3;
    Color32* to = out.pixels.data() + size_t(y) * p->width;
    for (int x = 0; x < p->width; ++x) to[x] = {row[3 * x], row[3 * x + 1], row[3 * x + 2], 255};
  }
  return out;
}

Picture RenderScreenOnCpu(Engine& engine, int width, int height, const Picture* backdrop) {
  UiRenderer ui(engine);
  Camera* camera = Camera::main();
  if (!camera) return ui.Render(width, height);
  // Declared outside the block below because `backdrop` may point to it until the scene has been
  // rendered.
  Picture shown;
  if (!backdrop) {
    shown = CameraBackdrop(engine);
    if (!shown.empty()) backdrop = &shown;
  }
  Picture under = HostSceneRenderer().Render(*camera, width, height, backdrop);
  // An empty scene picture means there is nothing to draw over, so the UI is rendered alone, as it
  // is without a camera.
  if (under.empty()) return ui.Render(width, height);
  return ui.RenderOver(std::move(under));
}

Picture RenderScreenOnGl(Engine& engine, int width, int height, const Picture* backdrop) {
  gles::OffscreenScreen* screen = GlScreen();
  if (!screen) return {};
  const Vector2 size = Canvas::defaultScreenSize();
  // Only one source of background is passed: a given backdrop keeps the live camera picture from
  // being looked up.
  return screen->Render(engine, width, height, size.x, size.y, backdrop, backdrop ? nullptr : ShownCameraPicture(engine));
}

bool ScreenDrawsOnGl() { return GlScreen() != nullptr; }

Picture RenderScreen(Engine& engine, int width, int height, const Picture* backdrop) {
  if (ScreenDrawsOnGl()) {
    Picture p = RenderScreenOnGl(engine, width, height, backdrop);
    // An empty GL picture sends only this call to the CPU; the next call tries GL again.
    if (!p.empty()) return p;
  }
  return RenderScreenOnCpu(engine, width, height, backdrop);
}

}  // namespace arbook
