// The cover stage's frame as the driver's screenshot makes it at 1080 x 1920 (one engine step,
// the 3D scene through OpenGL ES, the interface drawn over it): six dancing figures, against
// the same screen with the figures hidden, and what the figures add against the peer: their
// posed triangles drawn by a bare GL program into the rectangle they cover and read back
// (stage/bare_gl_draw.h), all measured in turns in the same run. The software rasteriser is
// held to two threads (LP_NUM_THREADS=2), as on a small device.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "characters/character_controller.h"
#include "common/ratio.h"
#include "stage/bare_gl_draw.h"
#include "core/data.h"
#include "hosts/common/host_platform.h"
#include "hosts/common/screen_picture.h"
#include "platform/backends/sim/sim_services.h"
#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/services/app_assets.h"
#include "platform/services/application.h"
#include "platform/services/preferences.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_layout.h"
#include "scenes/base_scene.h"

using namespace arbook;

int main() {
  setenv("LP_NUM_THREADS", "2", 1);
  InstallSimServices();
  InstallLibraryBackends();
  if (!HostSceneRenderer().drawsScene()) {
    std::printf("no OpenGL ES 3 here: the stage is not drawn, nothing to measure\n");
    return 1;
  }
  const auto dataDir = std::filesystem::temp_directory_path() / "arbook-bench-stage";
  std::filesystem::create_directories(dataDir);
  Application::environment().persistentDataPath = dataDir.string();
  Application::environment().assetsPath = ARBOOK_SHARE_DIR;
  Preferences::Open((dataDir / "prefs").string());
  Preferences::SetString("lang", "eng");

  auto engine = std::make_unique<Engine>();
  auto events = std::make_unique<EventSystem>(*engine);
  auto layout = std::make_unique<UiLayout>(*engine);
  const float dt = 1.0f / 30;
  RegisterBaseScene(*engine);
  engine->scenes().LoadScene("BaseScene");
  engine->Step(dt);
  engine->Step(dt);
  // The stage from the page list's cover entry, in place of the menu, as the scan screen opens it.
  for (const auto& child : Data::canvasContainer()->object()->children()) Destroy(child.get());
  engine->Step(dt);
  Object* ui = Instantiate(Data::characterUI().name, Data::canvasContainer()->object());
  auto* stage = ui->GetComponent<CharacterController>();
  stage->typo = Enums::CharacterType::cover;
  engine->Step(dt);
  Object* figures = stage->destObj.get();
  if (!figures) {
    std::printf("the cover stage has no figures\n");
    return 1;
  }

  auto frame = [&] {
    engine->Step(dt);
    Picture p = RenderScreen(*engine, 1080, 1920);
    if (p.empty()) std::abort();
  };
  // The peer's triangles: the figures as posed now, in world space.
  for (int i = 0; i < 10; ++i) engine->Step(dt);
  std::vector<Vector3> triangles;
  for (MeshRenderer* r : figures->GetComponentsInChildren<MeshRenderer>()) {
    if (!r->visible()) continue;
    const auto* skinned = dynamic_cast<const SkinnedMeshRenderer*>(r);
    for (const MeshPrimitive& p : r->mesh()->primitives) {
      std::vector<Vector3> world;
      if (skinned) {
        world = skinned->BakePositions(p);
      } else {
        const Matrix4x4 m = r->ModelMatrix();
        for (const Vector3& v : p.positions) world.push_back(m.MultiplyPoint(v));
      }
      for (std::uint32_t i : p.indices)
        if (i < world.size()) triangles.push_back(world[i]);
    }
  }
  Camera* camera = Camera::main();
  bench::BareGlDraw peer(triangles, camera->ProjectionMatrixFor(1080, 1920) * camera->worldToCameraMatrix(), 1080, 1920);
  if (!peer.Draw()) {
    std::printf("the bare GL draw could not start\n");
    return 1;
  }

  const std::vector<double> t = bench::MedianSecondsInTurns(
      30, {{[&] { figures->SetActive(true); }, frame},
           {[&] { figures->SetActive(false); }, frame},
           {[] {}, [&] { peer.Draw(); }}});
  const double withFigures = t[0], uiOnly = t[1], bare = t[2];
  std::printf("%zu triangles; the bare draw covers %ld pixels of a %d x %d rectangle\n", triangles.size() / 3,
              peer.covered(), peer.x1() - peer.x0(), peer.y1() - peer.y0());
  // Where the time goes, on request: the engine step, the screen at full size and the 3D
  // alone at a quarter of each side (fragments shrink sixteenfold, vertices stay).
  if (std::getenv("ARBOOK_BENCH_SPLIT")) {
    auto show = [&](bool on) { return [&, on] { figures->SetActive(on); }; };
    auto screen = [&] { (void)RenderScreen(*engine, 1080, 1920); };
    auto small = [&] { (void)HostSceneRenderer().Render(*Camera::main(), 270, 480); };
    const std::vector<double> s = bench::MedianSecondsInTurns(
        30, {{show(true), [&] { engine->Step(dt); }}, {show(true), screen}, {show(false), screen},
             {show(true), small}, {show(false), small}});
    std::printf("step %.3f ms; screen %.3f ms, hidden %.3f ms; 3D at 270x480 %.3f ms, hidden %.3f ms\n",
                s[0] * 1e3, s[1] * 1e3, s[2] * 1e3, s[3] * 1e3, s[4] * 1e3);
  }
  bench::PrintPair("cover stage frame, six dancing figures", withFigures * 1e3, "figures hidden", uiOnly * 1e3,
                   "ms");
  bench::PrintPair("six figures added to the frame", (withFigures - uiOnly) * 1e3, "bare GL draw of their triangles",
                   bare * 1e3, "ms");
  bench::Ratio("stage_figures_added_vs_bare_gl_draw", (withFigures - uiOnly) / bare, "<=", 2);
  bench::Ratio("stage_cover_fps_two_threads", 1.0 / withFigures, ">=", 30);

  layout.reset();
  events.reset();
  engine.reset();
  Preferences::Close();
  std::filesystem::remove_all(dataDir);
  return 0;
}
