#include "hosts/common/screen_picture.h"

#include <memory>

#include "platform/backends/gles/gles_scene_renderer.h"
#include "platform/render/camera.h"
#include "platform/ui/ui_renderer.h"

namespace arbook {

SceneRenderer& HostSceneRenderer() {
  static std::unique_ptr<SceneRenderer> renderer = gles::CreateSceneRenderer();
  return *renderer;
}

Picture RenderScreen(Engine& engine, int width, int height, const Picture* backdrop) {
  UiRenderer ui(engine);
  Camera* camera = Camera::main();
  if (!camera) return ui.Render(width, height);
  Picture under = HostSceneRenderer().Render(*camera, width, height, backdrop);
  if (under.empty()) return ui.Render(width, height);
  return ui.RenderOver(std::move(under));
}

}  // namespace arbook
