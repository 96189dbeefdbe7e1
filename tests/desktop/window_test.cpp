// The real app in a real X window (Xvfb of the test's own), driven by xdotool's input the way a
// user's mouse and keyboard reach it, with arbook-server on a free port for the content:
// frames stop while nothing changes and come back for input and for what moves; Escape,
// the wheel, Tab and the window's close button do what a desktop user expects.
#include <gtest/gtest.h>

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <sstream>

#include "account/server_process.h"
#include "desktop_app.h"
#include "desktop_host.h"
#include "hosts/common/host_platform.h"
#include "hosts/headless/object_path.h"
#include "platform/backends/png/png_codec.h"
#include "platform/engine/atomic_file.h"
#include "platform/media/video_clip.h"
#include "platform/media/video_player.h"
#include "platform/ui/event_system.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "scenes/app_main.h"
#include "xvfb_display.h"

// Last: it brings in Xlib, whose macros (None, Status) would clash with the names above.
#include <SDL_syswm.h>

namespace arbook::desktop {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using test::XvfbDisplay;

XvfbDisplay* xvfb = nullptr;
test::ServerProcess* server = nullptr;
fs::path serverDir;
// One data folder for the suite: the first run downloads the bundles, later ones start from
// what is on disk, as a user's second start does.
fs::path data;

class Component1 : public Component {};

constexpr int kScreenW = 1080, kScreenH = 1920;

Object* Find(Engine& engine, const std::string& path) {
  headless::ObjectPath p;
  std::string error;
  if (!headless::ObjectPath::Parse(path, p, error)) return nullptr;
  return p.First(engine);
}

float WorldScale(const Object* obj) {
  float s = 1;
  for (const Object* o = obj; o; o = o->parent()) s *= o->transform().localScale().x;
  return s;
}

// The app's run with a test driving the frames: the real loop in slices, xdotool for input.
class Drive {
 public:
  Drive(Engine& e, DesktopHost& h) : engine(e), host(h) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(host.window().window(), &info) && info.subsystem == SDL_SYSWM_X11)
      window = info.info.x11.window;
  }

  // Runs the real loop until `done` holds; false after `seconds` or when the app ended.
  bool Until(const std::function<bool()>& done, double seconds = 20) {
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (!done()) {
      if (Clock::now() >= end || engine.quitRequested()) return false;
      host.Run(Clock::now() + std::chrono::milliseconds(20));
    }
    return true;
  }
  bool UntilExists(const std::string& path, double seconds = 20) {
    return Until([&] { return Find(engine, path) != nullptr; }, seconds);
  }
  void RunFor(double seconds) {
    host.Run(Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)));
  }
  // Idle: the loop would sleep (nothing due within a second).
  bool UntilIdle(double seconds = 15) {
    return Until([&] { return host.WorkDueIn() > 1; }, seconds);
  }

  // A screen point in window coordinates.
  std::pair<int, int> WindowPoint(Vector2 screen) const {
    const ScreenFit fit = host.window().WindowFit();
    return {static_cast<int>(std::lround(fit.x + screen.x * fit.scale)),
            static_cast<int>(std::lround(fit.y + (fit.screen.y - screen.y) * fit.scale))};
  }
  Vector2 Centre(const std::string& path) const {
    Object* obj = Find(engine, path);
    RectTransform* rt = obj ? obj->GetComponent<RectTransform>() : nullptr;
    return rt ? rt->ScreenRect().center() : Vector2{-1, -1};
  }
  bool MoveTo(Vector2 screen) {
    auto [x, y] = WindowPoint(screen);
    return Xdo("mousemove --sync --window " + std::to_string(window) + " " + std::to_string(x) + " " + std::to_string(y));
  }
  bool ClickAt(Vector2 screen) { return MoveTo(screen) && Xdo("click 1"); }
  bool Click(const std::string& path) { return ClickAt(Centre(path)); }
  // Pressed for a few frames before it lets go, as a slower hand does.
  bool PressAt(Vector2 screen) {
    if (!MoveTo(screen) || !Xdo("mousedown 1")) return false;
    RunFor(0.3);
    return Xdo("mouseup 1");
  }
  bool Wheel(Vector2 screen, int notches) {
    // Button 4 turns the wheel away from the user, 5 towards.
    return MoveTo(screen) && Xdo("click --repeat " + std::to_string(std::abs(notches)) + " --delay 30 " +
                                 (notches > 0 ? "4" : "5"));
  }
  bool Key(const std::string& key) { return Xdo("key " + key); }
  bool Type(const std::string& text) { return Xdo("type --delay 20 '" + text + "'"); }
  bool Xdo(const std::string& words) { return test::Xdo(xvfb->name(), words); }

  // A click while the grid still settles may land before its cells are there: clicked again
  // until the picture opens.
  bool OpenWithRetries(const std::string& cell) {
    for (int attempt = 0; attempt < 4; ++attempt) {
      RunFor(0.5);
      if (!Click(cell)) return false;
      if (Until([&] {
            Object* editing = Find(engine, "//ColorUI/editingCell");
            return editing && editing->activeInHierarchy() && Find(engine, "//imgBase");
          },
          6))
        return true;
    }
    return false;
  }

  bool OpenColouringPicture() {
    auto step = [](bool ok, const char* what) {
      if (!ok) ADD_FAILURE() << "opening a colouring picture: " << what;
      return ok;
    };
    return step(UntilExists("//MainUI", 60), "the menu") && step(Click("//btn_Color"), "click colour") &&
           step(UntilExists("//ColorUI"), "the colouring book") &&
           step(Until([&] { return Centre("//bookCell/#1").x > 0; }), "book 2's cover") &&
           (RunFor(0.5), step(Click("//bookCell/#1"), "click book 2")) &&
           step(Until([&] { return Centre("//displayCell/#4").x > 0; }), "the grid") &&
           step(OpenWithRetries("//displayCell/#4"), "the picture open");
  }

  Engine& engine;
  DesktopHost& host;
  unsigned long window = 0;
};

class WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    xvfb = new XvfbDisplay;
    serverDir = fs::temp_directory_path() / ("arbook-window-server-" + std::to_string(::getpid()));
    fs::create_directories(serverDir);
    data = serverDir / "data";
    server = new test::ServerProcess(ARBOOK_DEMO_DIR, {"--db", (serverDir / "accounts.db").string(),
                                                        "--verify-on-register", "--cheap-hash"});
    setenv("DISPLAY", xvfb->name().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    InstallHostBackends();
    InstallVideoDecoding(false);
  }
  static void TearDownTestSuite() {
    delete server;
    delete xvfb;
    fs::remove_all(serverDir);
  }
  void SetUp() override {
    if (xvfb->name().empty()) GTEST_SKIP() << "Xvfb could not start";
    ASSERT_TRUE(server->running()) << server->startLine();
  }

  // Runs the app in its window with `body` driving it; the run's exit status.
  int RunApp(const std::function<void(Drive&)>& body) {
    DesktopOptions o;
    o.facts.dataDir = (data / "app").string();
    o.facts.assetsDir = ARBOOK_SHARE_DIR;
    o.facts.lang = "en";
    o.windowWidth = 540;
    o.windowHeight = 960;
    o.facts.contentUrl = server->url();
    o.facts.accountUrl = server->url();
    const std::string keyFile = (data / "device.key").string();
    RunLimits limits;
    limits.audio = false;
    limits.drive = [&](Engine& engine, DesktopHost& host) {
      Drive d(engine, host);
      ASSERT_NE(d.window, 0u) << "no X window";
      body(d);
    };
    Settings::EnvLookup env = [keyFile](const char* name) -> const char* {
      return std::string_view(name) == "ARBOOK_KEY_FILE" ? keyFile.c_str() : nullptr;
    };
    const int status = RunDesktop(o, {RegisterApp, StartApp}, err, env, limits);
    return status;
  }

  std::ostringstream err;
};

// The screens of the menu in one run of the app (each start costs seconds in this build).
TEST_F(WindowTest, AnIdleMenuRestsAndEscapeTheWheelAndTabWorkAsOnADesktop) {
  EXPECT_EQ(RunApp([](Drive& d) {
              ASSERT_TRUE(d.UntilExists("//MainUI", 60));
              ASSERT_TRUE(d.UntilIdle()) << "the menu keeps asking for frames: due in " << d.host.WorkDueIn() << " s";
              const long long before = d.host.window().presentedFrames();
              d.RunFor(2);
              EXPECT_LE(d.host.window().presentedFrames() - before, 1) << "frames presented in two idle seconds";

              // A click on the menu's background.
              long long from = d.host.window().presentedFrames();
              ASSERT_TRUE(d.ClickAt({kScreenW / 2.0f, kScreenH * 0.52f}));
              d.RunFor(0.3);
              EXPECT_GE(d.host.window().presentedFrames() - from, 1) << "a click";
              ASSERT_TRUE(d.UntilIdle());

              // A playing video: the loop does not rest while it plays, however fast this build
              // draws.
              Object* holder = d.engine.CreateObject("testVideo");
              auto* player = holder->AddComponent<VideoPlayer>();
              player->SetClip(VideoClip::FromFile(std::string(ARBOOK_DEMO_DIR) + "/camera/camera.mp4"));
              player->isLooping = true;
              player->Play();
              from = d.host.window().presentedFrames();
              d.RunFor(1);
              EXPECT_GE(d.host.window().presentedFrames() - from, 2) << "a playing video";
              EXPECT_EQ(d.host.WorkDueIn(), 0) << "a playing video";
              player->Stop();
              d.engine.Destroy(holder);
              ASSERT_TRUE(d.UntilIdle());

              // A routine that moves something every frame, for 12 frames.
              Object* mover = d.engine.CreateObject("testMover");
              auto* host = mover->AddComponent<Component1>();
              int moved = 0;
              host->StartRoutine([](Object* o, int* n) -> Routine {
                for (; *n < 12; ++*n) {
                  o->transform().SetLocalPosition({static_cast<float>(*n), 0, 0});
                  co_await NextFrame();
                }
              }(mover, &moved));
              from = d.host.window().presentedFrames();
              EXPECT_TRUE(d.Until([&] { return moved == 12; }, 20)) << "a routine waiting for every frame";
              EXPECT_GE(d.host.window().presentedFrames() - from, 12);
              ASSERT_TRUE(d.UntilIdle());
              from = d.host.window().presentedFrames();
              d.RunFor(1);
              EXPECT_LE(d.host.window().presentedFrames() - from, 1) << "once it ended";

              // Escape on About returns to the menu; before that the wheel scrolls it.
              ASSERT_TRUE(d.Click("//btn_About"));
              ASSERT_TRUE(d.UntilExists("//AboutUI"));
              d.RunFor(0.3);
              ScrollRect* scroll = Find(d.engine, "//AboutUI")->GetComponentInChildren<ScrollRect>();
              ASSERT_TRUE(scroll && scroll->content());
              RectTransform* view = scroll->object()->GetComponent<RectTransform>();
              const float top = scroll->content()->anchoredPosition().y;
              ASSERT_TRUE(d.Wheel(view->ScreenRect().center(), -3));
              EXPECT_TRUE(d.Until([&] { return scroll->content()->anchoredPosition().y > top + 100; }, 5))
                  << "the wheel towards the user shows what lies below: content at "
                  << scroll->content()->anchoredPosition().y << " from " << top << ", content "
                  << scroll->content()->rect().height << " high in a view " << view->rect().height << " high";
              const float down = scroll->content()->anchoredPosition().y;
              ASSERT_TRUE(d.Wheel(view->ScreenRect().center(), 1));
              EXPECT_TRUE(d.Until([&] { return scroll->content()->anchoredPosition().y < down; }, 5)) << "and back";
              ASSERT_TRUE(d.Key("Escape"));
              EXPECT_TRUE(d.Until([&] { return !Find(d.engine, "//AboutUI") && Find(d.engine, "//MainUI"); }))
                  << "Escape on About";

              // Tab moves from the ID field to the password field, Shift-Tab back.
              ASSERT_TRUE(d.Click("//btn_Login"));
              ASSERT_TRUE(d.UntilExists("//LoginUI"));
              d.RunFor(0.3);
              ASSERT_TRUE(d.Click("//loginCell//fld_ID"));
              d.RunFor(0.2);
              ASSERT_TRUE(d.Type("mina"));
              ASSERT_TRUE(d.Key("Tab"));
              ASSERT_TRUE(d.Type("sesame"));
              auto* id = Find(d.engine, "//loginCell//fld_ID")->GetComponent<InputField>();
              auto* pw = Find(d.engine, "//loginCell//fld_PW")->GetComponent<InputField>();
              EXPECT_TRUE(d.Until([&] { return pw->text() == "sesame"; }, 5)) << "password field: " << pw->text();
              EXPECT_EQ(id->text(), "mina");
              EXPECT_EQ(d.host.events().selected(), pw);
              ASSERT_TRUE(d.Key("shift+Tab"));
              EXPECT_TRUE(d.Until([&] { return d.host.events().selected() == id; }, 5)) << "Shift-Tab goes back";
              d.engine.Quit();
            }),
            kExitOk)
      << err.str();
}

TEST_F(WindowTest, TheWheelZoomsAColouringPictureAndClosingTheWindowKeepsIt) {
  EXPECT_EQ(RunApp([](Drive& d) {
              ASSERT_TRUE(d.OpenColouringPicture());
              d.RunFor(0.3);
              ASSERT_TRUE(d.Click("//color0"));
              d.RunFor(0.2);
              // A real click on an area of picture 2-05 fills it, as a tap does.
              ASSERT_TRUE(d.ClickAt({540, 1032}));
              ASSERT_TRUE(d.Until([&] {
                Object* undo = Find(d.engine, "//btnUndo");
                Selectable* s = undo ? undo->GetComponent<Selectable>() : nullptr;
                return s && s->IsInteractable();
              }, 8)) << "the fill";
              Object* picture = Find(d.engine, "//imgBase");
              const float before = WorldScale(picture);
              const Vector2 at = d.Centre("//imgBase");
              ASSERT_TRUE(d.Wheel(at, 3));
              EXPECT_TRUE(d.Until([&] { return WorldScale(Find(d.engine, "//imgBase")) > before * 1.2f; }, 5))
                  << "zoomed in: " << WorldScale(Find(d.engine, "//imgBase")) << " from " << before;
              // Within its limits however far the wheel turns, in and out.
              ASSERT_TRUE(d.Wheel(at, 12));
              d.RunFor(1);
              EXPECT_LE(WorldScale(Find(d.engine, "//imgBase")), 2.01f);
              ASSERT_TRUE(d.Wheel(at, -20));
              EXPECT_TRUE(d.Until([&] { return WorldScale(Find(d.engine, "//imgBase")) < 0.7f; }, 8));
              EXPECT_GE(WorldScale(Find(d.engine, "//imgBase")), 0.64f);

              ASSERT_TRUE(test::AskToClose(xvfb->name(), d.window));
              d.Until([] { return false; }, 5);
              EXPECT_TRUE(d.engine.quitRequested()) << "the close button quits";
            }),
            kExitOk)
      << err.str();
  // The picture opened (2-05, or a picture of book 1 when the book's click came too early
  // for a slow frame) is kept as drawSave/NAME.png beside its thumbnail.
  fs::path saved;
  if (fs::is_directory(data / "app" / "drawSave"))
    for (const auto& entry : fs::directory_iterator(data / "app" / "drawSave"))
      if (entry.path().extension() == ".png" && entry.path().filename().string().rfind("thumb_", 0) != 0)
        saved = entry.path();
  ASSERT_FALSE(saved.empty()) << "nothing kept in " << data / "app" / "drawSave";
  EXPECT_TRUE(fs::exists(saved.parent_path() / ("thumb_" + saved.filename().string())));
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(saved.string(), bytes));
  auto picture = png::Decode({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  ASSERT_TRUE(picture);
  // The fill: a good part of the picture is neither white nor the outline's black.
  std::size_t coloured = 0;
  for (const Color32& p : picture->pixels) {
    const int hi = std::max({p.r, p.g, p.b}), lo = std::min({p.r, p.g, p.b});
    coloured += hi - lo > 60;
  }
  EXPECT_GT(coloured, picture->pixels.size() / 50) << "the saved picture holds no fill";
}

}  // namespace
}  // namespace arbook::desktop

namespace arbook::desktop {
namespace {

// The display goes away under the running app (its X server ends): the app says so and ends
// with status 1 rather than hanging or being killed by Xlib without a word.
TEST(DisplayLossTest, TheAppSaysTheDisplayWentAwayAndEndsWithStatusOne) {
  XvfbDisplay own;
  if (own.name().empty()) GTEST_SKIP() << "Xvfb could not start";
  std::string pattern = (fs::temp_directory_path() / "arbook-display-XXXXXX").string();
  ASSERT_TRUE(mkdtemp(pattern.data()));
  const fs::path dir = pattern;
  const std::string errPath = (dir / "err.txt").string();
  const int errFd = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(errFd, 0);
  const std::string before = getenv("DISPLAY") ? getenv("DISPLAY") : "";
  setenv("DISPLAY", own.name().c_str(), 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  unsetenv("SDL_VIDEODRIVER");
  const pid_t pid = test::SpawnProgram({ARBOOK_DESKTOP_BIN, "--data", (dir / "data").string(), "--offline", "--lang",
                                        "en", "--assets", ARBOOK_SHARE_DIR},
                                       errFd, errFd);
  ::close(errFd);
  if (!before.empty()) setenv("DISPLAY", before.c_str(), 1);
  ASSERT_GT(pid, 0);
  const std::string wait = "DISPLAY=" + own.name() + " timeout 60 xdotool search --sync --name '^arbook$' >/dev/null 2>&1";
  EXPECT_EQ(std::system(wait.c_str()), 0) << "no arbook window";
  ::usleep(500 * 1000);
  own.Kill();
  int status = -1;
  for (int i = 0; i < 400; ++i) {
    int s = 0;
    if (::waitpid(pid, &s, WNOHANG) == pid) {
      status = WIFEXITED(s) ? WEXITSTATUS(s) : 128 + WTERMSIG(s);
      break;
    }
    ::usleep(50 * 1000);
  }
  if (status == -1) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  std::string err;
  ReadWholeFile(errPath, err);
  EXPECT_EQ(status, 1) << err;
  EXPECT_NE(err.find("the display went away"), std::string::npos) << err;
  fs::remove_all(dir);
}

}  // namespace
}  // namespace arbook::desktop
