/*
 * Boots the engine on the base scene, opens the colouring screen and converts between picture
 * pixels and pointer taps. StartBase must run first, then OpenScreen, which fills the screen
 * pointer that the picture helpers work through. Simulated time moves only when the engine is
 * stepped.
 */
#include "coloring_screen_fixture.h"
#include "common/tap.h"

#include <random>

#include "content/texture_send.h"
#include "hosts/common/host_platform.h"
#include "platform/backends/sim/sim_service_set.h"
#include "platform/backends/sim/sim_services.h"
#include "platform/services/app_assets.h"
#include "platform/services/application.h"
#include "platform/services/asset_bundle.h"
#include "platform/services/preferences.h"
#include "platform/ui/rect_transform.h"
#include "scenes/base_scene.h"
#include "shell/canvas_manager.h"
#include "shell/main_controller.h"
#include "common/base_app.h"

namespace arbook::test {

ColoringScreenFixture::ColoringScreenFixture() {
  dataDir = OpenAppFolder("arbook-color-", ARBOOK_SHARE_DIR);
  SimServices().shareSheet.calls.clear();
  SimServices().photoGallery.calls.clear();
  // Has to follow OpenAppFolder, which opens the preferences and deletes all their keys.
  Preferences::SetString("lang", "eng");
  StartAppEngine(engine, events, layout);
}

ColoringScreenFixture::~ColoringScreenFixture() {
  CloseApp(dataDir, engine, events, layout);
}

void ColoringScreenFixture::StartBase(int texLength) {
  engine->scenes().LoadScene("BaseScene");
  Step(1);
  Data* data = Data::data();
  ASSERT_NE(data, nullptr);
  data->f_Font = data->f_EngFont;
  auto bundle = AssetBundle::LoadFromFile(std::string(ARBOOK_DEMO_DIR) + "/bk/ARColoring_BK");
  ASSERT_NE(bundle, nullptr) << "the demo colouring bundle is missing";
  std::vector<std::string> names = TextureSend::PictureNames(bundle->GetAllAssetNames());
  // A negative length, or one at or above the bundle's count, keeps the whole list, and 0 empties
  // it: of 10 names, 3 keeps the first three and 12 keeps all ten.
  if (texLength >= 0 && texLength < static_cast<int>(names.size())) names.resize(texLength);
  data->i_ColorBundle = bundle;
  data->v_TexLength = static_cast<int>(names.size());
  data->v_TexNames = names;
  Step(1);
}

ColoringController* ColoringScreenFixture::OpenScreen(int page) {
  Object* obj = CanvasManager::StartUI(Enums::UI::color);
  if (!obj) return nullptr;
  screen = obj->GetComponent<ColoringController>();
  if (screen) screen->pageCurrent = page;
  Step(2);
  return screen;
}

void ColoringScreenFixture::Step(int frames) {
  for (int i = 0; i < frames; ++i) engine->Step(dt);
}

void ColoringScreenFixture::StepSeconds(float seconds) {
  // Rounds up to whole frames, so slightly more time than requested may pass.
  for (float t = 0; t < seconds; t += dt) engine->Step(dt);
}

void ColoringScreenFixture::Tap(Vector2 p) {
  TapAt(engine->input(), p, [this] { Step(); });
}

void ColoringScreenFixture::Tap(Object* obj) {
  TapObject(engine->input(), obj, [this] { Step(); });
}

void ColoringScreenFixture::PressBack() {
  engine->input().PressKey(KeyCode::Back);
  Step();
}

void ColoringScreenFixture::OpenPictureByCell(int cell) {
  ASSERT_LT(cell, static_cast<int>(screen->cells.size()));
  Tap(screen->cells[cell].mainObj.get());
  // A failed assertion returns only from this helper, not from the calling test.
  ASSERT_TRUE(screen->editingCell->activeSelf());
}

Vector2 ColoringScreenFixture::ScreenOfPixel(int x, int y) const {
  const int W = screen->texCont->getWidth(), H = screen->texCont->getHeight();
  RectTransform* rt = RectTransformOf(screen->imgBase);
  // Local coordinates start at the picture's centre, and the half aims at the middle of a pixel:
  // with W = 1000, x = 0 gives -499.5 and x = 999 gives 499.5.
  return rt->LocalToScreenPoint({x - W / 2 + 0.5f, y - H / 2 + 0.5f});
}

std::pair<int, int> ColoringScreenFixture::WhitePixelNear(float fx, float fy) const {
  const int W = screen->texCont->getWidth(), H = screen->texCont->getHeight();
  const int cx = static_cast<int>(fx * (W - 1)), cy = static_cast<int>(fy * (H - 1));
  // The square grows by one pixel a side each round, so a hit at r means nothing white lies
  // closer, counting diagonal steps as one.
  for (int r = 0; r < W; ++r)
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx) {
        const int x = cx + dx, y = cy + dy;
        if (x < 0 || y < 0 || x >= W || y >= H) continue;
        if (screen->texCont->GetPrevColor(x, y) == DrawableTextureContainer::WHITE) return {x, y};
      }
  return {-1, -1};
}

// Reads the texture on display, not the container WhitePixelNear searches.
Rgba32 ColoringScreenFixture::PixelShown(int x, int y) const { return screen->imgBase->texture()->GetPixel32(x, y); }

Object* ColoringScreenFixture::Find(Object* root, const std::string& name) {
  return FindNamed(root, name);
}

}  // namespace arbook::test
