#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "driver.h"
#include "hosts/common/host_platform.h"
#include "hosts/common/screen_picture.h"
#include "platform/render/camera.h"
#include "platform/render/model_codec.h"
#include "platform/render/model_instance.h"
#include "platform/services/application.h"
#include "platform/engine/atomic_file.h"
#include "platform/ui/canvas.h"
#include "platform/ui/font.h"
#include "platform/ui/text.h"
#include "platform/engine/routine.h"
#include "platform/services/debug_log.h"
#include "platform/engine/diagnostics.h"
#include "platform/engine/engine.h"
#include "platform/ui/image.h"
#include "platform/services/microphone.h"
#include "platform/services/permissions.h"
#include "platform/media/picture_codec.h"
#include "platform/media/video_player.h"
#include "platform/services/asset_bundle.h"
#include "platform/ui/raw_image.h"
#include "platform/services/preferences.h"
#include "platform/backends/sim/sim_service_set.h"
#include "platform/backends/sim/sim_services.h"
#include "platform/engine/service.h"
#include "platform/services/trackable.h"
#include "script_parser.h"
#include "script_runner.h"
#include "tracker_on.h"

namespace arbook::headless {
namespace {

namespace fs = std::filesystem;

TEST(DriverOptionsTest, ReadsEveryOption) {
  DriverOptions o;
  std::string error;
  // Repeated --deny options add up in the order given, in either spelling, and the one bare word
  // becomes the script path.
  ASSERT_TRUE(ParseDriverOptions({"--data", "/d", "--settings=s.toml", "--content-url", "http://c/", "--account-url",
                                  "http://a/", "--screen", "720x1280", "--lang", "ko_KR", "--offline", "--deny", "CAM",
                                  "--deny=MIC", "--dt", "0.05", "--version", "2.1.0", "--assets", "/assets",
                                  "--verbose", "run.txt"},
                                 o, error))
      << error;
  EXPECT_EQ(o.facts.dataDir, "/d");
  EXPECT_EQ(o.facts.settingsFile, "s.toml");
  EXPECT_EQ(o.facts.contentUrl, "http://c/");
  EXPECT_EQ(o.facts.accountUrl, "http://a/");
  EXPECT_EQ(o.facts.screenWidth, 720);
  EXPECT_EQ(o.facts.screenHeight, 1280);
  EXPECT_EQ(o.facts.lang, "ko_KR");
  EXPECT_TRUE(o.facts.offline);
  EXPECT_EQ(o.facts.denied, (std::vector<std::string>{"CAM", "MIC"}));
  EXPECT_DOUBLE_EQ(o.dt, 0.05);
  EXPECT_EQ(o.facts.version, "2.1.0");
  EXPECT_EQ(o.facts.assetsDir, "/assets");
  EXPECT_TRUE(o.facts.verbose);
  EXPECT_EQ(o.scriptPath, "run.txt");

  DriverOptions defaults;
  ASSERT_TRUE(ParseDriverOptions({}, defaults, error));
  EXPECT_EQ(defaults.facts.screenWidth, 1080);
  EXPECT_EQ(defaults.facts.screenHeight, 1920);
  EXPECT_EQ(defaults.facts.lang, "en");
  EXPECT_DOUBLE_EQ(defaults.dt, 1.0 / 60);
  // No path is different from an empty one: without it the driver takes the script from its input
  // stream, which is how the fixture's Run passes scripts.
  EXPECT_FALSE(defaults.scriptPath);
}

TEST(DriverOptionsTest, RefusesWhatItDoesNotKnowNamingIt) {
  // Each message is matched as a part of the error. "--data=" counts as having no value, "0x10"
  // has the right form but no width, and a step of 0 is refused because frame time would never
  // advance.
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--frobnicate"}, "unknown option --frobnicate"},
      {{"--data"}, "option --data needs a value"},
      {{"--data="}, "option --data needs a value"},
      {{"--screen", "1080"}, "option --screen wants WIDTHxHEIGHT"},
      {{"--screen", "0x10"}, "option --screen wants WIDTHxHEIGHT"},
      {{"--dt", "0"}, "option --dt wants seconds"},
      {{"--dt", "fast"}, "option --dt wants seconds"},
      {{"--offline=yes"}, "option --offline takes no value"},
      {{"a.txt", "b.txt"}, "more than one SCRIPT"},
  };
  for (const Case& c : cases) {
    DriverOptions o;
    std::string error;
    EXPECT_FALSE(ParseDriverOptions(c.args, o, error)) << c.args[0];
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

// A stand-in app: one scene whose component counts frames and writes to the debug log and the
// diagnostics channel on its first frame.
class StandIn : public Component {
 public:
  const char* Kind() const override { return "StandIn"; }
  // Static because the scene builder creates the component inside the engine and the test holds no
  // pointer to it. It counts on over several runs in one test; only SetUp sets it back.
  static inline int frames = 0;
  // -1 means no quitting: the count it is compared with is at least 1.
  static inline int quitAt = -1;

 protected:
  // One line for each route out of the app: the log is printed as "log: ...", the diagnostics note
  // shows as "diag: ..." with --verbose, and the preference ends up in the `prefs` file of the
  // data folder.
  void OnFirstFrame() override {
    DebugLog::Log("first frame");
    Diagnostics::Report("backend note");
    Preferences::SetString("lang", "eng");
  }
  void OnFrame() override {
    // Counted before the comparison, so quitAt = 2 quits during the component's second frame.
    if (++frames == quitAt) Application::Quit();
  }
};

class DriverTest : public ::testing::Test {
 protected:
  // The test's name keeps the tests of this fixture in separate folders.
  fs::path dir = fs::temp_directory_path() /
                 ("arbook-driver-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::ostringstream out, err;
  // Set when App()'s register function is called. Tests use it to show that a bad script or
  // settings file stops the driver before the app is set up; apps with a register function of
  // their own leave it false.
  bool registered = false;
  // Takes the place of the process environment in Run's lookup, so ARBOOK_ variables set on the
  // machine do not decide a result.
  std::map<std::string, std::string> env;

  void SetUp() override {
    StandIn::frames = 0;
    StandIn::quitAt = -1;
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // The register function captures the fixture, so the entry must not outlive the test. Loading
  // "Stand" only requests the scene; tests that replace registerApp register the same name so that
  // startApp still finds it.
  AppEntry App() {
    AppEntry app;
    app.registerApp = [this](Engine& e) {
      registered = true;
      e.scenes().Register("Stand", [](Scene& s) { s.CreateRoot("Root")->AddComponent<StandIn>(); });
    };
    app.startApp = [](Engine& e) { e.scenes().LoadScene("Stand"); };
    return app;
  }
  // A parse failure is recorded but does not stop the run, because an ASSERT cannot be used in a
  // function that returns a value. The streams are emptied here, so checks after a second Run see
  // only that run's output.
  int Run(std::vector<std::string> args, const std::string& script, AppEntry app) {
    DriverOptions o;
    std::string error;
    EXPECT_TRUE(ParseDriverOptions(args, o, error)) << error;
    std::istringstream in(script);
    out.str("");
    err.str("");
    return RunDriver(o, app, {in, out, err}, [this](const char* name) -> const char* {
      auto it = env.find(name);
      return it == env.end() ? nullptr : it->second.c_str();
    });
  }
  int Run(std::vector<std::string> args, const std::string& script) { return Run(std::move(args), script, App()); }
  // SetUp does not create this folder; making it is left to the driver.
  std::string Data() { return (dir / "data").string(); }
};

TEST_F(DriverTest, RunsTheScriptOnTheAppAndPrintsItsLog) {
  // The first scene is built at the end of the first frame; its components run from the second.
  EXPECT_EQ(Run({"--data", Data()}, "frames 3\nexpect /Root active\nexpect pref lang eng\nexpect file prefs exists\n"),
            kExitOk)
      << err.str();
  // Two of the three frames, as the first one goes to building the scene. Other frame counts in
  // this file are one short for the same reason.
  EXPECT_EQ(StandIn::frames, 2);
  // Compared whole rather than searched, which also shows that the diagnostics note stays hidden
  // without --verbose.
  EXPECT_EQ(err.str(), "log: first frame\n");
  EXPECT_TRUE(fs::exists(dir / "data" / "prefs"));
}

TEST_F(DriverTest, VerboseAddsDiagnostics) {
  EXPECT_EQ(Run({"--data", Data(), "--verbose"}, "frames 2\n"), kExitOk);
  // Searched rather than compared, so other diagnostics and the order of the lines do not matter.
  EXPECT_NE(err.str().find("diag: backend note\n"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("log: first frame\n"), std::string::npos) << err.str();
}

TEST_F(DriverTest, AMalformedLineStopsEverythingBeforeTheFirstFrame) {
  // The bad line is number 4 because the empty line and the comment count too. The good "frames 2"
  // ahead of it must not run either: the script is parsed to its end before the app is registered.
  EXPECT_EQ(Run({"--data", Data()}, "frames 2\n\n# fine\nexpect /Root sparkly\nframes 1\n"), kExitBadScript);
  EXPECT_NE(err.str().find("line 4: expect: \"sparkly\" is none of"), std::string::npos) << err.str();
  EXPECT_FALSE(registered);
  EXPECT_EQ(StandIn::frames, 0);
}

TEST_F(DriverTest, ACommandNotAvailableYetStopsEverythingBeforeTheFirstFrame) {
  // A command whose syntax is known but whose handler has not come yet.
  AppEntry app = App();
  // An extension has two halves, one for the parser and one for the runner. The second is left
  // empty here, so "hum" parses but nothing can carry it out.
  app.extensions.push_back(
      {[](ScriptParser& p) { p.AddSyntax("hum", [](LineReader& r, Command&) { return r.ExpectEnd(); }); }, {}});
  EXPECT_EQ(Run({"--data", Data()}, "frames 2\nhum\n", app), kExitBadScript);
  EXPECT_NE(err.str().find("line 2: hum: not available yet"), std::string::npos) << err.str();
  EXPECT_EQ(StandIn::frames, 0);
}

// A stand-in for the recorder: it starts a one-second capture on its first frame.
class Listener : public Component {
 public:
  const char* Kind() const override { return "Listener"; }
  // Static so that the clip can be examined after the run has torn down its scene. Tests clear it
  // before the run, so a capture from an earlier test cannot pass for a new one, and the test that
  // fills it clears it again to release the clip.
  static inline MicrophoneCapture capture;

 protected:
  void OnFirstFrame() override { capture = Microphone::Start(1, 44100); }
};

// The default step of 1/60 s is worth 44100 / 60 = 735 samples a frame. The final wait of one
// second offers 60 x 735 = 44100 samples, more than the 23520 still missing, so the clip fills up
// and the capture ends by itself.
TEST_F(DriverTest, TheMicrophoneHearsWhatTheScriptSaysAsFrameTimePasses) {
  AppEntry app = App();
  app.registerApp = [](Engine& e) {
    e.scenes().Register("Stand", [](Scene& s) { s.CreateRoot("Root")->AddComponent<Listener>(); });
  };
  Listener::capture = {};
  // The capture starts in frame 2; frames 3 to 30 hear the tone (28 x 735 samples), the
  // frames after that silence until the clip is full.
  EXPECT_EQ(Run({"--data", Data()}, "mic sine 441\nwait 0.5\nmic silence\nwait 1\n", app), kExitOk) << err.str();
  ASSERT_TRUE(Listener::capture.ok());
  EXPECT_FALSE(Microphone::IsRecording());
  EXPECT_EQ(Microphone::Position(), 44100);
  const auto& data = Listener::capture.clip->data();
  EXPECT_FLOAT_EQ(data[25], 0.5f);  // a quarter turn of 441 Hz
  // The last sample of the tone, 28 x 735 - 1. At 100 samples a turn it lies 79 into one, away
  // from the zero crossings at 0 and 50, so a nonzero value is sure if the tone reached this far.
  EXPECT_NE(data[20579], 0.0f);
  for (std::size_t i = 20580; i < data.size(); ++i) ASSERT_EQ(data[i], 0.0f) << "sample " << i;
  Listener::capture = {};
}

TEST_F(DriverTest, ARefusedMicrophonePermissionRefusesTheCapture) {
  AppEntry app = App();
  app.registerApp = [](Engine& e) {
    e.scenes().Register("Stand", [](Scene& s) { s.CreateRoot("Root")->AddComponent<Listener>(); });
  };
  Listener::capture = {};
  // The run itself still succeeds: the refusal reaches the component as a failed capture and is
  // not an error of the script.
  EXPECT_EQ(Run({"--data", Data(), "--deny", "android.permission.RECORD_AUDIO"}, "mic sine 440\nframes 5\n", app),
            kExitOk)
      << err.str();
  EXPECT_FALSE(Listener::capture.ok());
  EXPECT_EQ(Listener::capture.failure, CaptureFailure::PermissionRefused);
  EXPECT_FALSE(Microphone::IsRecording());
}

TEST_F(DriverTest, ExtensionsAddCommands) {
  AppEntry app = App();
  std::vector<std::string> heard;
  // "mic" is also a command of the driver's own, used by the microphone tests above, so this
  // checks that an extension's syntax and handler take precedence over it.
  app.extensions.push_back({[](ScriptParser& p) {
                              p.AddSyntax("mic", [](LineReader& r, Command& c) {
                                std::string w;
                                if (!r.ReadWord("kind", w)) return false;
                                // `words` carries what was parsed over to the handler, which runs
                                // later, when the script gets to this line.
                                c.words = {w};
                                return r.ExpectEnd();
                              });
                            },
                            [&](ScriptRunner& r) {
                              // The handler holds `heard` by reference, so the vector has to
                              // outlive the run.
                              r.AddCommand("mic", [&](ScriptRunner&, const Command& c) {
                                heard.push_back(c.words[0]);
                                return CommandResult::Ok();
                              });
                            }});
  EXPECT_EQ(Run({"--data", Data()}, "mic hum\nframes 1\n", app), kExitOk) << err.str();
  EXPECT_EQ(heard, std::vector<std::string>{"hum"});
}

TEST_F(DriverTest, AFailedExpectationExitsOneNamingTheLine) {
  EXPECT_EQ(Run({"--data", Data()}, "frames 2\nexpect /Root/nothing exists\nframes 5\n"), kExitFailed);
  EXPECT_NE(err.str().find("FAIL line 2: /Root/nothing: expected exists, found missing\n"), std::string::npos)
      << err.str();
  // One frame only: the failure ended the script, and the "frames 5" after it never ran.
  EXPECT_EQ(StandIn::frames, 1);
}

// The quit cuts "frames 10" short, and the expectation after it, which would fail, is not reached.
// That is why the exit code is still the one for success.
TEST_F(DriverTest, QuittingPrintsQuitAndExitsZero) {
  StandIn::quitAt = 2;
  EXPECT_EQ(Run({"--data", Data()}, "frames 10\nexpect /Root/nothing exists\n"), kExitOk);
  EXPECT_EQ(out.str(), "quit\n");
  EXPECT_EQ(StandIn::frames, 2);
}

TEST_F(DriverTest, ABadSettingsFileExitsTwoWithItsProblem) {
  std::ofstream(dir / "bad.toml") << "content_url = \"http://a/\"\naccount_url = \n";
  EXPECT_EQ(Run({"--data", Data(), "--settings", (dir / "bad.toml").string()}, "frames 1\n"), kExitBadScript);
  EXPECT_NE(err.str().find("bad.toml:2"), std::string::npos) << err.str();
  EXPECT_FALSE(registered);

  // A URL from a flag is checked like one from the file: without a scheme it is refused, and the
  // message names the setting and the value.
  EXPECT_EQ(Run({"--data", Data(), "--content-url", "127.0.0.1:8080"}, "frames 1\n"), kExitBadScript);
  EXPECT_NE(err.str().find("content_url \"127.0.0.1:8080\" is not an http"), std::string::npos) << err.str();
}

TEST_F(DriverTest, FlagsBeatTheEnvironmentWhichBeatsTheFile) {
  // Each setting is decided at a different level: content_url stands only in the file, help_url in
  // the file and the environment, account_url in all three places. A wrong order of precedence
  // would change at least one of the values below.
  std::ofstream(dir / "s.toml") << "content_url = \"http://file/\"\naccount_url = \"http://file/\"\n"
                                   "help_url = \"http://file/help\"\n";
  env = {{"ARBOOK_ACCOUNT_URL", "http://env/"}, {"ARBOOK_HELP_URL", "http://env/help"}};
  EXPECT_EQ(Run({"--data", Data(), "--settings", (dir / "s.toml").string(), "--account-url", "http://flag/"},
                "frames 1\n"),
            kExitOk)
      << err.str();
  const Settings& s = Settings::Current();
  EXPECT_EQ(s.contentUrl, "http://file/");
  EXPECT_EQ(s.accountUrl, "http://flag/");
  EXPECT_EQ(s.helpUrl, "http://env/help");
  EXPECT_EQ(s.dataDir, Data());
}

TEST_F(DriverTest, TheDataDirectoryComesFromTheEnvironmentWhenNotGiven) {
  env = {{"ARBOOK_DATA_DIR", (dir / "from-env").string()}};
  EXPECT_EQ(Run({}, "frames 2\nexpect file prefs exists\n"), kExitOk) << err.str();
  EXPECT_TRUE(fs::exists(dir / "from-env" / "prefs"));
}

TEST_F(DriverTest, WithoutADataDirectoryAFreshOneIsUsedAndRemoved) {
  std::string used;
  AppEntry app = App();
  // The path is noted while the app starts, because the temporary folder is gone once Run returns.
  // This start function still has to load "Stand", or the component that writes the preference
  // would not exist.
  app.startApp = [&](Engine& e) {
    used = Application::persistentDataPath();
    e.scenes().LoadScene("Stand");
  };
  EXPECT_EQ(Run({}, "frames 2\nexpect file prefs exists\n", app), kExitOk) << err.str();
  // Without this check an empty path would pass the next one, since no file has an empty name.
  ASSERT_FALSE(used.empty());
  EXPECT_FALSE(fs::exists(used));
}

// None of the three levels exists beforehand, so the driver has to create the parents too.
TEST_F(DriverTest, ANestedDataDirectoryIsCreated) {
  fs::path nested = dir / "a" / "b" / "c";
  EXPECT_EQ(Run({"--data", nested.string()}, "frames 1\n"), kExitOk) << err.str();
  EXPECT_TRUE(fs::is_directory(nested));
  EXPECT_EQ(Application::persistentDataPath(), nested.string());
}

TEST_F(DriverTest, OptionsBecomePlatformFacts) {
  EXPECT_EQ(Run({"--data", Data(), "--lang", "ko_KR", "--offline", "--deny", "android.permission.CAMERA",
                 "--version", "2.0.1", "--assets", "/opt/assets", "--screen", "720x1280"},
                "frames 1\n"),
            kExitOk)
      << err.str();
  // The facts are read from the process-wide services after the run. The locale "ko_KR" arrives as
  // the language name "Korean", and denying one permission leaves the other granted.
  EXPECT_EQ(Application::systemLanguage(), "Korean");
  EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
  EXPECT_FALSE(Permissions::HasUserAuthorizedPermission("android.permission.CAMERA"));
  EXPECT_TRUE(Permissions::HasUserAuthorizedPermission("android.permission.RECORD_AUDIO"));
  EXPECT_EQ(Application::version(), "2.0.1");
  EXPECT_EQ(Application::assetsPath(), "/opt/assets");
  EXPECT_EQ(Canvas::defaultScreenSize(), (Vector2{720, 1280}));

  // A second run without the options must bring every fact back to its default; otherwise one
  // run's settings would leak into the next.
  EXPECT_EQ(Run({"--data", Data()}, "frames 1\n"), kExitOk);
  EXPECT_EQ(Application::systemLanguage(), "English");
  EXPECT_NE(Application::internetReachability(), NetworkReachability::NotReachable);
  EXPECT_TRUE(Permissions::HasUserAuthorizedPermission("android.permission.CAMERA"));
  EXPECT_EQ(Canvas::defaultScreenSize(), (Vector2{1080, 1920}));
}

TEST_F(DriverTest, ScriptFromAFileAndAMissingScriptFile) {
  std::ofstream(dir / "s.txt") << "frames 4\n";
  // The input stream holds "frames 1" while the file says 4. The component's count of 3 shows that
  // the file was used and the stream ignored.
  EXPECT_EQ(Run({"--data", Data(), (dir / "s.txt").string()}, "frames 1\n"), kExitOk) << err.str();
  EXPECT_EQ(StandIn::frames, 3);
  // A script file that cannot be read gives the same exit code as a malformed script.
  EXPECT_EQ(Run({"--data", Data(), (dir / "none.txt").string()}, ""), kExitBadScript);
  EXPECT_NE(err.str().find("cannot read script"), std::string::npos) << err.str();
}

// The stand-in app with a screen: a canvas whose lower half is a red image.
AppEntry WithScreen(AppEntry app) {
  // Replaces App()'s register function altogether: `registered` stays false and no StandIn is
  // created, so tests with this app cannot count frames.
  app.registerApp = [](Engine& e) {
    e.scenes().Register("Stand", [](Scene& s) {
      Object* root = s.CreateRoot("Canvas");
      root->AddComponent<RectTransform>();
      root->AddComponent<Canvas>();
      Object* half = Object::Create("half", root);
      // The anchors span the full width and go from the bottom to half the height. With both
      // offsets at zero the image has exactly that area at every screen size.
      half->AddComponent<RectTransform>()->anchorMax = {1, 0.5f};
      RectTransformOf(half)->anchorMin = {0, 0};
      RectTransformOf(half)->offsetMin = RectTransformOf(half)->offsetMax = {0, 0};
      half->AddComponent<Image>()->SetColor(Color{1, 0, 0, 1});
    });
  };
  return app;
}

// Gives nothing both when the file cannot be read and when it is not a valid PNG, so callers must
// check before they use the picture. `bytes` stays alive until decoding is done, as the decoder is
// only given a view of it.
std::optional<Picture> ReadPng(const fs::path& file) {
  std::string bytes;
  if (!ReadWholeFile(file.string(), bytes)) return std::nullopt;
  return DecodePng({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

TEST_F(DriverTest, ScreenshotWritesThePngOfTheScreenBesideTheScript) {
  InstallLibraryBackends();
  fs::create_directories(dir / "scripts");
  fs::path absolute = dir / "abs" / "shot.png";
  // A relative path is resolved against the script's folder, not the working folder, and an
  // absolute one is used as it stands. Neither "out" nor "abs" exists yet, so writing the picture
  // has to create them. The quotes keep a path with spaces together as one word.
  std::ofstream(dir / "scripts" / "s.txt") << "frames 2\nscreenshot out/shot.png\nscreenshot \"" << absolute.string()
                                             << "\"\n";
  ASSERT_EQ(Run({"--data", Data(), "--screen", "48x32", (dir / "scripts" / "s.txt").string()}, "", WithScreen(App())),
            kExitOk)
      << err.str();
  for (const fs::path& file : {dir / "scripts" / "out" / "shot.png", absolute}) {
    std::optional<Picture> shot = ReadPng(file);
    ASSERT_TRUE(shot) << file;
    EXPECT_EQ(shot->width, 48);
    EXPECT_EQ(shot->height, 32);
    // Row 0 is the bottom: red up to the middle, the black background above.
    EXPECT_EQ(shot->pixels[0], (Color32{255, 0, 0, 255}));
    // The right end of row 15, the last red one. The next index, 16 x 48 = 768, is the first pixel
    // of the upper half, so the two checks enclose the edge exactly.
    EXPECT_EQ(shot->pixels[15 * 48 + 47], (Color32{255, 0, 0, 255}));
    EXPECT_EQ(shot->pixels[16 * 48], (Color32{0, 0, 0, 255}));
  }
}

// The stand-in screen with a main camera and a figure in front of it, above the red half. The
// camera's screen size and intrinsics as it starts go to `seen`.
struct SeenCamera {
  int width = 0, height = 0;
  CameraIntrinsics intrinsics;
};
AppEntry WithFigure(AppEntry app, SeenCamera* seen) {
  app = WithScreen(std::move(app));
  // The register function is copied out before it is replaced and is called first by the new one,
  // so both "Stand" and "Figure" are registered. `seen` is written when the scene is built and
  // must live until the run is over.
  auto screen = app.registerApp;
  app.registerApp = [screen, seen](Engine& e) {
    screen(e);
    e.scenes().Register("Figure", [seen](Scene& s) {
      Object* cam = s.CreateRoot("arCam");
      Camera* camera = cam->AddComponent<Camera>();
      camera->backgroundColor = {0, 0, 1, 1};
      *seen = {camera->pixelWidth(), camera->pixelHeight(), camera->intrinsics()};
      std::string error;
      ModelPtr model = LoadModelFile(std::string(ARBOOK_SHARE_DIR) + "/characters/pella.glb", error);
      // A failed ASSERT here leaves only this scene builder, not the test, which goes on and then
      // also fails to find the figure.
      ASSERT_TRUE(model) << error;
      Object* holder = Object::Create("pellaCell", cam);
      // The holder is a child of the camera, so this places it 1.2 in front of the lens wherever
      // the camera stands.
      holder->transform().SetLocalPosition({0, -0.1f, 1.2f});
      holder->transform().SetLocalEulerAngles({0, 180, 0});
      InstantiateModel(model, holder, "pella");
    });
  };
  return app;
}

TEST_F(DriverTest, AScreenshotShowsTheThreeDSceneUnderTheInterface) {
  InstallLibraryBackends();
  // Without a renderer that can draw the scene the pixels below cannot come out right, so the test
  // is skipped instead of failed.
  if (!HostSceneRenderer().drawsScene()) GTEST_SKIP() << "no OpenGL ES 3 here";
  SeenCamera seen;
  AppEntry app = WithFigure(App(), &seen);
  app.startApp = [](Engine& e) {
    e.scenes().LoadScene("Stand");
    // Loaded additively so that the canvas of "Stand" stays: the screenshot has to show the
    // interface and the 3D scene together.
    e.scenes().LoadSceneAsync("Figure", LoadSceneMode::Additive);
  };
  std::ofstream(dir / "s.txt") << "frames 3\nscreenshot shot.png\n";
  // The frame size differs from the 108x192 screen but has the same 9:16 shape. The two can
  // therefore be told apart below: the pixel size must follow the screen, the intrinsics this
  // file.
  std::ofstream(dir / "settings.toml") << "[camera_intrinsics]\nframe_width = 720\nframe_height = 1280\n";
  ASSERT_EQ(Run({"--data", Data(), "--screen", "108x192", "--settings", (dir / "settings.toml").string(),
                 (dir / "s.txt").string()},
                "", app),
            kExitOk)
      << err.str();
  // The camera starts with the screen's size and the device camera's model from the settings.
  EXPECT_EQ(seen.width, 108);
  EXPECT_EQ(seen.height, 192);
  EXPECT_EQ(seen.intrinsics, CameraIntrinsics::FromFrameSize(720, 1280));
  std::optional<Picture> shot = ReadPng(dir / "shot.png");
  ASSERT_TRUE(shot);
  // The red interface still covers the lower half; above it the camera's blue background
  // replaces the interface's black, and the pink figure stands in the middle.
  EXPECT_EQ(shot->pixels[5 * 108 + 5], (Color32{255, 0, 0, 255}));
  EXPECT_EQ(shot->pixels[185 * 108 + 5], (Color32{0, 0, 255, 255}));
  int pink = 0;
  // Only the upper half and the 48 middle columns are searched, where the interface does not cover
  // the figure.
  for (int y = 96; y < 192; ++y)
    for (int x = 30; x < 78; ++x) {
      const Color32 p = shot->pixels[y * 108 + x];
      // The blue background fails on red and the red interface fails on green, so neither is
      // counted.
      if (p.r > 150 && p.g > 70 && p.b > 90 && p.r > p.g) ++pink;
    }
  EXPECT_GT(pink, 100);
}

// Shows its hidden child at the end of a frame, after that frame's layout pass, as routines
// waiting for the end of the frame do.
class ShowAtEndOfFrame : public Component {
 public:
  const char* Kind() const override { return "ShowAtEndOfFrame"; }

 protected:
  void OnFirstFrame() override {
    // The child is passed as a parameter, not captured. A coroutine copies its parameters into its
    // own frame, whereas captures stay in the lambda object, which is destroyed at the end of this
    // statement, before the routine resumes. The object must have at least one child.
    StartRoutine([](Object* child) -> Routine {
      co_await EndOfFrame();
      child->SetActive(true);
    }(object()->children().front().get()));
  }
};

TEST_F(DriverTest, AScreenshotLaysOutTextsShownAfterTheFramesLayoutPass) {
  InstallLibraryBackends();
  AppEntry app;
  app.registerApp = [](Engine& e) {
    e.scenes().Register("Stand", [](Scene& s) {
      Object* root = s.CreateRoot("Canvas");
      root->AddComponent<RectTransform>();
      root->AddComponent<Canvas>();
      Object* label = Object::Create("label", root);
      label->AddComponent<RectTransform>()->anchorMax = {1, 1};
      RectTransformOf(label)->offsetMin = RectTransformOf(label)->offsetMax = {0, 0};
      Text* text = label->AddComponent<Text>();
      text->SetFont(Font::Load("English", std::string(ARBOOK_SHARE_DIR) + "/fonts/DejaVuSans.ttf"));
      text->SetFontSize(60);
      text->SetColor(Color{1, 1, 1, 1});
      text->SetText("MMMM");
      // Hidden before the first frame, so no layout pass has seen the text by the time the routine
      // shows it.
      label->SetActive(false);
      root->AddComponent<ShowAtEndOfFrame>();
    });
  };
  app.startApp = [](Engine& e) { e.scenes().LoadScene("Stand"); };
  // The scene is built in frame 1, its component starts in frame 2, and the label appears at the
  // end of that frame. A third frame would lay the text out anyway and the test would prove
  // nothing. The expectation confirms that the label is visible by then.
  std::ofstream(dir / "s.txt") << "frames 2\nexpect //label active\nscreenshot shot.png\n";
  ASSERT_EQ(Run({"--data", Data(), "--screen", "300x200", (dir / "s.txt").string()}, "", app), kExitOk) << err.str();
  std::optional<Picture> shot = ReadPng(dir / "shot.png");
  ASSERT_TRUE(shot);
  int white = 0;
  // Adds 1 for every nearly white pixel. The rest of the picture is black, so only drawn glyphs
  // count; text without a layout would leave the sum at 0.
  for (const Color32& p : shot->pixels) white += p.r > 200 && p.g > 200 && p.b > 200;
  EXPECT_GT(white, 500) << "the label shown at the end of the last frame is drawn with its text";
}

// A stand-in screen that plays the demo page video BK01_01 into a render texture over the
// whole screen, as the playback view does.
AppEntry WithVideo(AppEntry app) {
  app.registerApp = [](Engine& e) {
    e.scenes().Register("Stand", [](Scene& s) {
      Object* root = s.CreateRoot("Canvas");
      root->AddComponent<RectTransform>();
      root->AddComponent<Canvas>();
      Object* view = Object::Create("playImg", root);
      view->AddComponent<RectTransform>()->anchorMax = {1, 1};
      RectTransformOf(view)->offsetMin = RectTransformOf(view)->offsetMax = {0, 0};
      // One texture joins the two components: the player writes its frames into it and the image
      // shows it.
      auto texture = RenderTexture::Create(1280, 720);
      view->AddComponent<RawImage>()->SetTexture(texture);
      auto* player = view->AddComponent<VideoPlayer>();
      player->renderMode = VideoRenderMode::RenderTexture;
      player->targetTexture = texture;
      // Static, so the bundle is opened once and serves both runs of the test. If it cannot be
      // opened, the player has no clip and the picture checks in the test fail.
      static auto bundle = AssetBundle::LoadFromFile(std::string(ARBOOK_DEMO_DIR) + "/bk/Video_BK");
      if (bundle) player->SetClip(bundle->LoadVideoClip("BK01_01"));
      player->Play();
    });
  };
  return app;
}

// The driver's decoding (the one arbook-headless installs) waits for each frame's picture, so
// a screenshot shows the video at the script's frame time, the same picture on every run.
TEST_F(DriverTest, ScreenshotsShowThePlayingVideoTheSameOnEveryRun) {
  InstallLibraryBackends();
  InstallVideoDecoding(true);
  // The two shots are 30 frames apart, half a second of frame time at the default step of 1/60 s.
  const std::string script = "frames 5\nscreenshot a.png\nframes 30\nscreenshot b.png\n";
  std::ofstream(dir / "s.txt") << script;
  std::vector<std::optional<Picture>> shots;
  // Both runs write to the same file names, so the pictures are read back before the next run
  // replaces them.
  for (int run = 0; run < 2; ++run) {
    ASSERT_EQ(Run({"--data", Data(), "--screen", "320x180", (dir / "s.txt").string()}, "", WithVideo(App())), kExitOk)
        << err.str();
    shots.push_back(ReadPng(dir / "a.png"));
    shots.push_back(ReadPng(dir / "b.png"));
  }
  // All four must be there before the loops below use them.
  for (const auto& shot : shots) ASSERT_TRUE(shot);
  int colours = 0, moved = 0;
  for (std::size_t i = 0; i < shots[0]->pixels.size(); ++i) {
    // Compared with the picture's own first pixel, so a picture of one flat colour, such as an
    // empty texture, counts 0.
    colours += !(shots[0]->pixels[i] == shots[0]->pixels[0]);
    // Compares the early and the late shot of the first run, which shows that playback advanced.
    moved += !(shots[0]->pixels[i] == shots[1]->pixels[i]);
  }
  EXPECT_GT(colours, 1000) << "the first screenshot shows a picture";
  EXPECT_GT(moved, 20) << "half a second later the ball and the bar have moved";
  // Entries 0 and 1 are the first run's shots and 2 and 3 the second's, so equal times are two
  // apart. The comparison is exact: one differing pixel fails it.
  EXPECT_EQ(shots[0]->pixels, shots[2]->pixels);
  EXPECT_EQ(shots[1]->pixels, shots[3]->pixels);
}

TEST_F(DriverTest, AScreenshotThatCannotBeWrittenFailsTheRun) {
  InstallLibraryBackends();
  // A plain file stands where the path needs a folder, so the write fails whatever rights the test
  // runs with.
  std::ofstream(dir / "file") << "not a folder";
  std::string target = (dir / "file" / "shot.png").string();
  EXPECT_EQ(Run({"--data", Data()}, "frames 1\nscreenshot \"" + target + "\"\nframes 5\n", WithScreen(App())),
            kExitFailed);
  EXPECT_NE(err.str().find("FAIL line 2: screenshot " + target + ": cannot write"), std::string::npos) << err.str();
  EXPECT_FALSE(fs::exists(target));
}

TEST_F(DriverTest, TargetReportsAStatusToTheSimKitWhileItsTrackerRuns) {
  fs::create_directories(dir / "assets" / "Books");
  // The list defines which names the kit knows. BK01_03 is left out for the last line of the
  // script.
  std::ofstream(dir / "assets" / "Books" / "targets.txt") << "BK01_01 0.24 0.24\nBK01_02 0.24 0.24\n";
  InstallSimServices();
  // The simulated kit is shared by the whole process, so it is cleared here and again at the end
  // to keep statuses from passing between tests.
  SimServices().arKit.Reset();
  AppEntry app;
  app.registerApp = [](Engine& e) {
    e.scenes().Register("Stand", [](Scene& s) { s.CreateRoot("arCam")->AddComponent<TrackerOn>(); });
  };
  app.startApp = [](Engine& e) { e.scenes().LoadScene("Stand"); };
  // The first status must show without a frame in between, and the second must replace it. The
  // last line is meant to fail, as its target is not in the list.
  const std::string script =
      "frames 2\n"
      "expect /BK01_01 value 0\n"
      "target BK01_01 3\n"
      "expect /BK01_01 value 3\n"
      "expect /BK01_02 value 0\n"
      "target BK01_01 1\n"
      "frames 1\n"
      "expect /BK01_01 value 1\n"
      "target BK01_03 2\n";
  EXPECT_EQ(Run({"--data", Data(), "--assets", (dir / "assets").string()}, script, app), kExitFailed) << err.str();
  EXPECT_EQ(err.str(), "FAIL line 9: target BK01_03: the AR kit knows no such target\n");
  SimServices().arKit.Reset();
}

}  // namespace
}  // namespace arbook::headless
