// The window's GL pipeline in a real X window (an Xvfb server of the test's own): the screen
// drawn at the window's own size and letterboxed, the same picture the offscreen pipeline
// makes; with GL turned off, the CPU way, which the diagnostics are told.
#include <gtest/gtest.h>

#include <SDL.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "desktop_host.h"
#include "hosts/common/picture_difference.h"
#include "hosts/common/screen_picture.h"
#include "platform/engine/diagnostics.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "xvfb_display.h"

namespace arbook::desktop {
namespace {

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};
constexpr Color32 kBlack{0, 0, 0, 255};

// Takes y from the top of the window, while the picture's rows are stored from the bottom up. In a
// 270 x 480 picture, (135, 60) reads row 419, index 419 * 270 + 135 = 113265.
Color32 WindowPixel(const Picture& shown, int x, int y) {
  return shown.pixels[static_cast<std::size_t>(shown.height - 1 - y) * shown.width + x];
}

// Each test gets a fresh engine and scene, red above blue with a text across the seam, but the X
// server is shared. SetUp builds the scene without a window; the test calls Open() itself, so it
// can set the environment first.
class GlWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server = new test::XvfbDisplay();
    if (server->name().empty()) return;
    // SDL reads these when it initialises, so they must be set before the first Open().
    setenv("DISPLAY", server->name().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }

  void SetUp() override {
    if (server->name().empty()) GTEST_SKIP() << "no Xvfb here";
    Diagnostics::SetSink([this](const std::string& line) { diagnostics.push_back(line); });
    Canvas::SetDefaultScreenSize({1080, 1920});
    Canvas* canvas = Canvas::CreateObject("Canvas");
    Half("Top", canvas->object(), 0.5f, 1)->AddComponent<Image>()->SetColor(kRed);
    Half("Bottom", canvas->object(), 0, 0.5f)->AddComponent<Image>()->SetColor(kBlue);
    // Covers 40% to 60% of the height, so the samples at 1/8 and 7/8 never meet a glyph.
    Object* label = Half("Label", canvas->object(), 0.4f, 0.6f);
    Text* text = label->AddComponent<Text>();
    text->SetText("Hello");
    text->SetFontSize(120);
  }
  // Also runs after a skipped SetUp, when both pointers are still null. The host goes first
  // because it was built on a reference to the window; the sink is dropped because its lambda
  // holds this fixture.
  void TearDown() override {
    host.reset();
    window.reset();
    Diagnostics::SetSink(nullptr);
  }

  void Open(int width, int height) {
    WindowConfig config;
    config.width = width;
    config.height = height;
    config.vsync = false;
    std::string error;
    host.reset();
    window = std::make_unique<DesktopWindow>();
    ASSERT_TRUE(window->Open(config, error)) << error;
    host = std::make_unique<DesktopHost>(engine, *window, nullptr);
    host->KeepShown(true);
  }

  // Spans the parent's full width between two fractions of its height, counted from the bottom:
  // 0.5 to 1 is the upper half.
  Object* Half(const std::string& name, Object* parent, float from, float to) {
    Object* obj = engine.CreateObject(name, parent);
    auto* rt = obj->AddComponent<RectTransform>();
    rt->anchorMin = {0, from};
    rt->anchorMax = {1, to};
    return obj;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(host->Frame(1.0f / 60));
  }

  bool Told(const std::string& words) const {
    for (const std::string& line : diagnostics)
      if (line.find(words) != std::string::npos) return true;
    return false;
  }

  static inline test::XvfbDisplay* server = nullptr;  // one for the whole suite
  // Declared before the window and the host so that it is destroyed after them.
  Engine engine;
  std::unique_ptr<DesktopWindow> window;
  std::unique_ptr<DesktopHost> host;
  std::vector<std::string> diagnostics;
};

TEST_F(GlWindowTest, TheScreenIsDrawnOnGlAtTheWindowsOwnSizeWhateverItsSize) {
  unsetenv("ARBOOK_NO_GL");
  Open(270, 480);
  ASSERT_TRUE(window->drawsOnGl()) << (diagnostics.empty() ? "" : diagnostics.back());
  struct Case {
    int w, h;
    int screenX, screenW;  // where the screen lies across the window
  };
  // The last case is wider than the 1080 x 1920 screen: the scale is min(600 / 1080, 800 / 1920) =
  // 0.4167, so the screen is 450 wide with bars of (600 - 450) / 2 = 75 on each side.
  for (const Case& c : {Case{270, 480, 0, 270}, Case{540, 960, 0, 540}, Case{600, 800, 75, 450}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    SDL_SetWindowSize(window->window(), c.w, c.h);
    Frames(3);
    const Picture& shown = host->shown();
    ASSERT_EQ(shown.width, c.w);
    ASSERT_EQ(shown.height, c.h);
    EXPECT_EQ(WindowPixel(shown, c.screenX + c.screenW / 2, c.h / 8), kRed);
    EXPECT_EQ(WindowPixel(shown, c.screenX + c.screenW / 2, c.h * 7 / 8), kBlue);
    if (c.screenX > 0) {
      // The middle of each bar: x 37 and 563 in the 600-wide window.
      EXPECT_EQ(WindowPixel(shown, c.screenX / 2, c.h / 2), kBlack);
      EXPECT_EQ(WindowPixel(shown, c.w - c.screenX / 2, c.h / 2), kBlack);
    } else {
      // Drawn at this size, the window's picture is the offscreen pipeline's at this size.
      const Picture offscreen = RenderScreenOnGl(engine, c.w, c.h);
      const PictureDifference d = PictureDifference::Of(shown, offscreen);
      std::printf("window %dx%d against the offscreen pipeline: %s\n", c.w, c.h, d.Describe().c_str());
      EXPECT_TRUE(d.Agrees()) << d.Describe();
    }
  }
  // Without this, the equality below would also hold for a counter stuck at zero.
  EXPECT_GT(window->gpuUploads(), 0u);
  // Nothing new reaches the GPU while the screen stands still.
  const auto uploads = window->gpuUploads();
  Frames(3);
  EXPECT_EQ(window->gpuUploads(), uploads);
}

TEST_F(GlWindowTest, WithGlTurnedOffTheWindowDrawsOnTheCpuAndSaysSo) {
  // Set only around Open(), so that the choice is made there and does not leak into other tests in
  // this process.
  setenv("ARBOOK_NO_GL", "1", 1);
  Open(270, 480);
  unsetenv("ARBOOK_NO_GL");
  EXPECT_FALSE(window->drawsOnGl());
  EXPECT_TRUE(Told("window: OpenGL is turned off (ARBOOK_NO_GL); the screen is drawn on the CPU"));
  Frames(2);
  const Picture& shown = host->shown();
  ASSERT_EQ(shown.width, 270);
  // 60 and 420 are 1/8 and 7/8 of the 480 rows, the same spots the GL test samples.
  EXPECT_EQ(WindowPixel(shown, 135, 60), kRed);
  EXPECT_EQ(WindowPixel(shown, 135, 420), kBlue);
}

}  // namespace
}  // namespace arbook::desktop
