// The desktop frame loop on SDL's dummy video and audio drivers: what the window shows, how
// window events reach a stand-in app's widgets, when the loop ends, and the real app running
// offline for a few seconds of frames.
#include <gtest/gtest.h>

#include <chrono>

#include "hosts/common/screen_picture.h"
#include "platform/render/camera.h"

#include <SDL.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "desktop_app.h"
#include "desktop_host.h"
#include "hosts/common/host_platform.h"
#include "platform/services/application.h"
#include "platform/backends/ffmpeg/ffmpeg_backend.h"
#include "platform/media/video_player.h"
#include "platform/services/asset_bundle.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_transform.h"
#include "scenes/app_main.h"

namespace arbook::desktop {
namespace {

namespace fs = std::filesystem;

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};
constexpr Color32 kBlack{0, 0, 0, 255};

// SDL reads its drivers when a subsystem starts; these tests never touch a real screen.
void UseDummyDrivers() {
  // The last argument 1 replaces a value already in the environment, so a developer's own driver
  // setting cannot win. The change holds for the whole process until it is set again.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// Takes window coordinates, y counted down from the top, while the picture's rows are stored from
// the bottom up. In an 800-high window y 10 reads row 789.
Color32 WindowPixel(const Picture& shown, int x, int y) {
  return shown.pixels[static_cast<std::size_t>(shown.height - 1 - y) * shown.width + x];
}

// SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
// number on error, so just 1 will do. The event waits in SDL's queue until a host frame takes it.
void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

void PushMouse(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.which = 0;
  e.button.x = x;
  e.button.y = y;
  Push(e);
}

// Unlike the mouse, a finger's x and y are fractions of the window from 0 to 1, with y counted
// from the top.
void PushFinger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  Push(e);
}

void PushKey(SDL_Keycode key) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  Push(e);
}

// The text is copied into the event's fixed array and cut off if it doesn't fit, so keep each
// piece short.
void PushText(const char* text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  SDL_strlcpy(e.text.text, text, sizeof(e.text.text));
  Push(e);
}

// A stand-in app: the screen's top half a red input field, the bottom half a blue button.
class DesktopHostTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UseDummyDrivers(); }

  // Can be called again in one test for another window size: window and host are made anew, while
  // the engine and its widgets stay. A non-null field tells that the widgets exist already and
  // must not be built twice.
  void Open(int width, int height) {
    Canvas::SetDefaultScreenSize({1080, 1920});
    WindowConfig config;
    config.width = width;
    config.height = height;
    config.vsync = false;
    std::string error;
    // The host was built on the old window, so it goes before that window is replaced.
    host.reset();
    window = std::make_unique<DesktopWindow>();
    ASSERT_TRUE(window->Open(config, error)) << error;
    host = std::make_unique<DesktopHost>(engine, *window, nullptr);
    host->KeepShown(true);
    if (field) return;

    Canvas* canvas = Canvas::CreateObject("Canvas");
    Object* top = Half("Top", canvas->object(), 0.5f, 1);
    top->AddComponent<Image>()->SetColor(kRed);
    field = top->AddComponent<InputField>();
    Object* bottom = Half("Bottom", canvas->object(), 0, 0.5f);
    bottom->AddComponent<Image>()->SetColor(kBlue);
    bottom->AddComponent<Button>()->onClick.AddListener([this] { ++clicks; });
  }

  // The anchors are fractions of the parent's height counted from the bottom: 0.5 to 1 is the top
  // half, 0 to 0.5 the bottom one.
  Object* Half(const std::string& name, Object* parent, float from, float to) {
    Object* obj = engine.CreateObject(name, parent);
    auto* rt = obj->AddComponent<RectTransform>();
    rt->anchorMin = {0, from};
    rt->anchorMax = {1, to};
    return obj;
  }

  // A failed ASSERT leaves this helper but not the test that called it.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(host->Frame(1.0f / 60));
  }

  // Members are destroyed in reverse order, so the host goes first, then the window, then the
  // engine that the host was built on. Keep this order.
  Engine engine;
  std::unique_ptr<DesktopWindow> window;
  std::unique_ptr<DesktopHost> host;
  InputField* field = nullptr;
  int clicks = 0;
};

TEST_F(DesktopHostTest, ShowsTheScreenUprightAndLetterboxed) {
  struct Case {
    int w, h;
    int topX, topY, bottomX, bottomY;  // inside the screen's top and bottom halves
    int barX, barY;                    // on a bar
  };
  // 600x800: scale 800/1920, the screen 450 wide from x 75; 540x1200: 960 high from y 120.
  const Case cases[] = {{600, 800, 300, 10, 300, 790, 30, 400}, {540, 1200, 270, 130, 270, 1070, 270, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    Open(c.w, c.h);
    Frames(2);
    const Picture& shown = host->shown();
    ASSERT_EQ(shown.width, c.w);
    ASSERT_EQ(shown.height, c.h);
    EXPECT_EQ(WindowPixel(shown, c.topX, c.topY), kRed);
    EXPECT_EQ(WindowPixel(shown, c.bottomX, c.bottomY), kBlue);
    EXPECT_EQ(WindowPixel(shown, c.barX, c.barY), kBlack);
    // The point mirrored through the window's centre lies on the opposite bar: for 600x800, (30,
    // 400) becomes (569, 399), right of the screen's edge at 525.
    EXPECT_EQ(WindowPixel(shown, c.w - 1 - c.barX, c.h - 1 - c.barY), kBlack);
  }
  // Each Open makes a new window, so this counts the two frames of the last case alone.
  EXPECT_EQ(window->presentedFrames(), 2);
}

TEST_F(DesktopHostTest, WithAMainCameraTheThreeDSceneShowsUnderTheInterface) {
  if (!HostSceneRenderer().drawsScene()) GTEST_SKIP() << "no OpenGL ES 3 here";
  // 270x480 has the screen's own 9:16 shape, so there are no bars. Hiding the top half then leaves
  // nothing of the interface over the camera's picture at y 60.
  Open(270, 480);
  engine.FindObject("Top")->SetActive(false);
  Object* cam = engine.CreateObject("arCam");
  cam->AddComponent<Camera>()->backgroundColor = {0, 1, 0, 1};
  Frames(3);
  const Picture& shown = host->shown();
  EXPECT_EQ(WindowPixel(shown, 135, 60), (Color32{0, 255, 0, 255}));  // the camera's background
  EXPECT_EQ(WindowPixel(shown, 135, 420), kBlue);                     // the interface on top
  // The scene moves on its own, so every frame is drawn and shown.
  EXPECT_EQ(window->presentedFrames(), 3);
}

// A page video decoded from the demo video bundle into a render texture, shown by a RawImage
// over the middle of the screen: the window shows its pictures, and they move.
TEST_F(DesktopHostTest, TheWindowShowsAPlayingVideo) {
  InstallLibraryBackends();
  ffmpeg::FfmpegVideoDecoding decoding(ffmpeg::VideoPacing::FrameLocked);
  ScopedService<VideoDecoding> slot(decoding);
  auto bundle = AssetBundle::LoadFromFile(std::string(ARBOOK_DEMO_DIR) + "/bk/Video_BK");
  ASSERT_TRUE(bundle);
  Open(600, 800);
  Object* view = Half("playImg", engine.FindObjectOfType<Canvas>()->object(), 0.25f, 0.75f);
  auto texture = RenderTexture::Create(1280, 720);
  view->AddComponent<RawImage>()->SetTexture(texture);
  auto* player = view->AddComponent<VideoPlayer>();
  player->renderMode = VideoRenderMode::RenderTexture;
  player->targetTexture = texture;
  player->SetClip(bundle->LoadVideoClip("BK01_01"));
  ASSERT_TRUE(player->clip());
  player->Play();

  // The window's middle rows, where the video lies (the screen is 450 x 800 from x 75).
  auto middle = [&] {
    std::vector<Color32> rows;
    const Picture& shown = host->shown();
    for (int y = 300; y < 500; y += 4)
      for (int x = 75; x < 525; ++x) rows.push_back(WindowPixel(shown, x, y));
    return rows;
  };
  Frames(3);
  const std::vector<Color32> early = middle();
  int unlike = 0;
  for (Color32 c : early) unlike += !(c == early.front());
  EXPECT_GT(unlike, 1000) << "the picture has more than one colour";
  for (Color32 c : {early.front(), early.back()}) {
    EXPECT_NE(c, kRed);
    EXPECT_NE(c, kBlue);
  }
  Frames(24);
  const std::vector<Color32> later = middle();
  int changed = 0;
  for (std::size_t i = 0; i < early.size(); ++i) changed += !(early[i] == later[i]);
  EXPECT_GT(changed, 50) << "0.4 s later the ball and the bar have moved";
}

TEST_F(DesktopHostTest, AClickWithinOneFrameIsPressedThenReleased) {
  Open(600, 800);
  Frames(2);
  PushMouse(SDL_MOUSEBUTTONDOWN, 300, 700);
  PushMouse(SDL_MOUSEBUTTONUP, 300, 700);
  // Both events are already queued, yet this frame delivers the press alone and the release waits
  // for the next. Taken together, the widgets would never see the pointer held.
  Frames(1);
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(engine.input().pointerHeld());
  Frames(1);
  EXPECT_EQ(clicks, 1);
  // Between the frames the pointer stands where the window said, in screen pixels.
  EXPECT_NEAR(engine.input().pointerPosition().x, (300.5f - 75) * 1920 / 800, 1e-3);
  // The half is the pixel's centre and 1920 / 800 = 2.4 the screen pixels per window pixel: x is
  // 225.5 * 2.4 = 541.2, y is 1920 - 1681.2 = 238.8, counted from the bottom.
  EXPECT_NEAR(engine.input().pointerPosition().y, 1920 - 700.5f * 1920 / 800, 1e-3);

  // A press on the left bar reaches nothing.
  PushMouse(SDL_MOUSEBUTTONDOWN, 20, 700);
  Frames(1);
  PushMouse(SDL_MOUSEBUTTONUP, 20, 700);
  Frames(1);
  EXPECT_EQ(clicks, 1);
}

TEST_F(DesktopHostTest, FingersAreTouchesAndTheFirstOneIsThePointer) {
  Open(600, 800);
  Frames(2);
  PushFinger(SDL_FINGERDOWN, 7, 0.5f, 0.75f);
  Frames(1);
  ASSERT_EQ(engine.input().touchCount(), 1);
  // 0.75 of the window's 800 is 600 from the top, or 1440 screen pixels; from the bottom that is
  // 1920 - 1440 = 480, on the button.
  EXPECT_FLOAT_EQ(engine.input().GetTouch(0).position.y, 480);
  EXPECT_TRUE(engine.input().pointerHeld());
  PushFinger(SDL_FINGERDOWN, 8, 0.25f, 0.25f);
  Frames(1);
  EXPECT_EQ(engine.input().touchCount(), 2);
  // The second finger lifts over the field and the first over the button, both in one frame. The
  // single click comes from the first finger's press and release.
  PushFinger(SDL_FINGERUP, 8, 0.25f, 0.25f);
  PushFinger(SDL_FINGERUP, 7, 0.5f, 0.75f);
  Frames(1);
  EXPECT_FALSE(engine.input().pointerHeld());
  EXPECT_EQ(clicks, 1);
}

TEST_F(DesktopHostTest, TypingGoesToTheFieldTheKeyboardIsOpenFor) {
  Open(600, 800);
  Frames(2);
  PushText("lost");  // nothing is focused yet
  PushMouse(SDL_MOUSEBUTTONDOWN, 300, 100);
  Frames(1);
  PushMouse(SDL_MOUSEBUTTONUP, 300, 100);
  Frames(1);
  ASSERT_TRUE(field->isFocused());
  EXPECT_TRUE(SDL_IsTextInputActive());
  // The é is two bytes in UTF-8. All three events are handled in one frame in the order pushed, so
  // the backspace removes the final "o" and leaves "héll".
  PushText("h\xC3\xA9");
  PushText("llo");
  PushKey(SDLK_BACKSPACE);
  Frames(1);
  EXPECT_EQ(field->text(), "h\xC3\xA9ll");

  // Pressing elsewhere ends the edit and the text input with it.
  PushMouse(SDL_MOUSEBUTTONDOWN, 300, 700);
  Frames(1);
  PushMouse(SDL_MOUSEBUTTONUP, 300, 700);
  Frames(1);
  EXPECT_FALSE(field->isFocused());
  EXPECT_FALSE(SDL_IsTextInputActive());
  PushText("x");
  Frames(1);
  EXPECT_EQ(field->text(), "h\xC3\xA9ll");
}

TEST_F(DesktopHostTest, EscapeAndTheBackKeyAreBackReturnIsReturn) {
  Open(600, 800);
  struct Case {
    SDL_Keycode key;
    bool back, ret;
  };
  for (const Case& c : {Case{SDLK_ESCAPE, true, false}, Case{SDLK_AC_BACK, true, false},
                        Case{SDLK_RETURN, false, true}, Case{SDLK_a, false, false}}) {
    PushKey(c.key);
    Frames(1);
    EXPECT_EQ(engine.input().GetKeyDown(KeyCode::Back), c.back) << SDL_GetKeyName(c.key);
    EXPECT_EQ(engine.input().GetKeyDown(KeyCode::Return), c.ret) << SDL_GetKeyName(c.key);
    // No key-up event is ever pushed; a key counts as down for the frame that took the press and
    // is clear again in the next.
    Frames(1);
    EXPECT_FALSE(engine.input().GetKeyDown(KeyCode::Back));
  }
}

// Hears the app being closed from outside, as a screen that must keep its work does.
class ClosingWatch : public Component {
 public:
  void OnAppClosing() override { ++closings; }
  int closings = 0;
};

TEST_F(DesktopHostTest, ClosingTheWindowLeavesTheScreensThenQuits) {
  Open(600, 800);
  auto* watch = engine.CreateObject("watch")->AddComponent<ClosingWatch>();
  auto* asleep = engine.CreateObject("asleep")->AddComponent<ClosingWatch>();
  asleep->object()->SetActive(false);
  Frames(1);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  EXPECT_FALSE(host->Frame(1.0f / 60));
  EXPECT_EQ(watch->closings, 1);
  EXPECT_EQ(asleep->closings, 0);  // only what is shown
  // Closing is the quit question's Yes: the app has quit.
  EXPECT_TRUE(engine.quitRequested());
  EXPECT_FALSE(host->Frame(1.0f / 60));
}

// A timed call on an idle screen (a blinking cursor, a camera's next picture, a popup's
// time-out) falls due while the host sleeps: the engine's clock stands still meanwhile.
TEST_F(DesktopHostTest, AnIdleHostWakesForWhatFallsDue) {
  Open(600, 800);
  Frames(1);
  struct Counter : Component {
    const char* Kind() const override { return "Counter"; }
    int calls = 0;
  };
  auto* counter = engine.CreateObject("counter")->AddComponent<Counter>();
  Frames(1);
  const struct { float delay; } cases[] = {{0.05f}, {0.3f}};
  for (const auto& c : cases) {
    const int before = counter->calls;
    counter->Invoke([counter] { ++counter->calls; }, c.delay);
    const auto start = std::chrono::steady_clock::now();
    host->Run(start + std::chrono::milliseconds(static_cast<int>(c.delay * 1000) + 400));
    EXPECT_EQ(counter->calls, before + 1) << "a call due in " << c.delay << " s";
  }
}

TEST_F(DesktopHostTest, QuittingEndsTheLoop) {
  Open(600, 800);
  EXPECT_TRUE(host->Frame(1.0f / 60));
  Application::Quit();
  EXPECT_FALSE(host->Frame(1.0f / 60));
}

class DesktopAppTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    UseDummyDrivers();
    InstallLibraryBackends();
  }
  DesktopAppTest() {
    std::string pattern = (fs::temp_directory_path() / "arbook-desktop-XXXXXX").string();
    // mkdtemp replaces the X's in the string itself with a unique ending and creates the folder,
    // so the path is read from pattern afterwards. Each test thus has its own data folder.
    EXPECT_TRUE(mkdtemp(pattern.data()));
    data = pattern;
  }
  ~DesktopAppTest() override { fs::remove_all(data); }

  // Answers null for every name, so variables set on the machine running the tests cannot change
  // the settings.
  static Settings::EnvLookup NoEnvironment() {
    return [](const char*) -> const char* { return nullptr; };
  }

  DesktopOptions Options() {
    DesktopOptions o;
    o.facts.dataDir = data.string();
    o.facts.assetsDir = ARBOOK_SHARE_DIR;
    o.facts.offline = true;
    o.facts.lang = "en";
    return o;
  }

  fs::path data;
};

TEST_F(DesktopAppTest, RunsTheRealAppOfflineAndShowsIt) {
  std::ostringstream err;
  Picture shown;
  RunLimits limits;
  limits.frames = 12;
  limits.shown = &shown;
  const int status = RunDesktop(Options(), {RegisterApp, StartApp}, err, NoEnvironment(), limits);
  ASSERT_EQ(status, kExitOk) << err.str();
  EXPECT_EQ(err.str().find("failed"), std::string::npos) << err.str();
  ASSERT_EQ(shown.width, 540);
  ASSERT_EQ(shown.height, 960);
  // The start-up screen is drawn, not a black window.
  std::size_t lit = 0;
  // A pixel counts as lit when its red, green or blue is not zero; alpha is ignored, as opaque
  // black is still black. Of 540 * 960 = 518400 pixels, more than 129600 must be lit.
  for (const Color32& p : shown.pixels) lit += (p.r | p.g | p.b) != 0;
  EXPECT_GT(lit, shown.pixels.size() / 4);
  EXPECT_TRUE(fs::is_directory(data));
}

TEST_F(DesktopAppTest, WithoutADisplayItSaysSoAndEndsWithStatusOne) {
  setenv("SDL_VIDEODRIVER", "no-such-video", 1);
  std::ostringstream err;
  RunLimits limits;
  limits.frames = 1;
  const int status = RunDesktop(Options(), {}, err, NoEnvironment(), limits);
  // The bad driver name would otherwise stay in the process for later tests, as the suite's set-up
  // runs just once. It is put back before the checks.
  UseDummyDrivers();
  EXPECT_EQ(status, kExitCannotRun);
  EXPECT_NE(err.str().find("arbook: no display"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("scripts/run"), std::string::npos) << err.str();
}

TEST_F(DesktopAppTest, BadSettingsAreABadOption) {
  DesktopOptions o = Options();
  o.facts.contentUrl = "ftp://nowhere/";
  std::ostringstream err;
  EXPECT_EQ(RunDesktop(o, {}, err, NoEnvironment()), kExitBadOption);
  EXPECT_NE(err.str().find("arbook: "), std::string::npos);
}

}  // namespace
}  // namespace arbook::desktop
