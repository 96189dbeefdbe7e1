/*
 * Gives the start-up tests their surroundings: small real bundles, a local content server, and an
 * engine whose process-wide state is reset around each test. Bundles are packed once in a scratch
 * folder and handed out as bytes, which tests write to disk or put on the server. Network answers
 * arrive in real time while the engine moves by frames, so RunUntil links the two by stepping and
 * sleeping in turn.
 */
#include "startup/startup_fixture.h"

#include <cstdlib>
#include <thread>

#include "core/data.h"
#include "demo/demo_video.h"
#include "hosts/common/host_platform.h"
#include "pack/bundle_packer.h"
#include "platform/services/application.h"
#include "platform/services/debug_log.h"
#include "platform/backends/sim/sim_service_set.h"
#include "platform/backends/sim/sim_services.h"
#include "platform/backends/png/png_codec.h"
#include "platform/services/preferences.h"
#include "platform/services/settings.h"
#include "platform/services/app_assets.h"
#include "scenes/widget_kit.h"
#include "shell/splash_manager.h"

namespace arbook::test {

namespace fs = std::filesystem;

namespace {

void WritePng(const fs::path& path, int w, int h, Color32 colour) {
  std::vector<Color32> pixels(static_cast<std::size_t>(w * h), colour);
  const std::vector<std::uint8_t> bytes = png::Encode(w, h, pixels);
  WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

// A tiny clip keeps encoding quick: 0.4 seconds at 10 frames per second is about 4 frames.
void WriteVideo(const fs::path& path, const std::string& title) {
  demo::DemoVideoOptions clip;
  clip.title = title;
  clip.seconds = 0.4;
  clip.width = 160;
  clip.height = 96;
  clip.fps = 10;
  std::string error;
  if (!demo::EncodeDemoVideo(path, clip, &error)) throw std::runtime_error("cannot encode video: " + error);
}

std::string Pack(const fs::path& in, const fs::path& out) {
  std::string error;
  if (!pack::PackFolder(in, out, &error)) throw std::runtime_error("cannot pack bundle: " + error);
  return ReadFile(out);
}

}  // namespace

// The first call does the packing and later ones share the result. If a step throws, the static
// stays uninitialised and the next call tries again.
const TestBundles& Bundles() {
  static const TestBundles bundles = [] {
    InstallLibraryBackends();
    ScratchDir work;
    const fs::path& w = work.path();
    TestBundles b;
    WritePng(w / "c1/coloring/pic01.png", 16, 16, {255, 255, 255, 255});
    WritePng(w / "c1/coloring/thumb_pic01.png", 4, 4, {255, 255, 255, 255});
    b.coloring = Pack(w / "c1", w / "c1.zip");
    // The second bundle is the first plus one more picture pair, so it is also a valid archive but
    // of another length, which is what the size checks compare.
    fs::copy(w / "c1", w / "c2", fs::copy_options::recursive);
    WritePng(w / "c2/coloring/pic02.png", 16, 16, {200, 200, 200, 255});
    WritePng(w / "c2/coloring/thumb_pic02.png", 4, 4, {200, 200, 200, 255});
    b.coloringOther = Pack(w / "c2", w / "c2.zip");
    for (const char* name : {"BK01_01", "BK02_05", "BK03_09"}) WriteVideo(w / "v1/video" / (std::string(name) + ".mp4"), name);
    b.video = Pack(w / "v1", w / "v1.zip");
    // One clip instead of three makes this video bundle differ in length from the first.
    WriteVideo(w / "v2/video/BK02_05.mp4", "BK02_05");
    b.videoOther = Pack(w / "v2", w / "v2.zip");
    return b;
  }();
  return bundles;
}

ContentServer::ContentServer() {
  fs::create_directories(dir_.path() / "bk");
  ServerOptions options;
  options.host = "127.0.0.1";
  // Port 0 lets the system choose a free port, so baseUrl is meaningful only after Start has
  // succeeded.
  options.port = 0;
  options.content = dir_.path();
  options.db = dir_.path() / "accounts.db";
  server_ = std::make_unique<ArbookServer>(options);
  if (const ErrorOr<void> started = server_->Start(); !started)
    throw std::runtime_error("content server: " + started.error().message());
}

ContentServer::~ContentServer() { server_->Stop(); }

// Files go under "bk" because the app asks for paths such as /bk/Video_BK. Tests may call this
// while the server is running to change what it serves.
void ContentServer::Put(const std::string& name, const std::string& bytes) { WriteFile(dir_.path() / "bk" / name, bytes); }

std::string ContentServer::baseUrl() const { return "http://127.0.0.1:" + std::to_string(server_->port()) + "/"; }

StartupTest::StartupTest() {
  InstallLibraryBackends();
  Data::ResetClassState();
  Preferences::DeleteAll();
  AppEnvironment& env = Application::environment();
  // Assigning a whole new environment drops whatever an earlier test had set before the needed
  // fields are filled in.
  env = AppEnvironment{};
  env.persistentDataPath = data.path().string();
  env.version = "1.2.3";
#ifdef ARBOOK_SHARE_DIR
  env.assetsPath = ARBOOK_SHARE_DIR;
#endif
  // The sink captures this fixture, so the destructor has to remove it before debugLog goes away.
  DebugLog::SetSink([this](const std::string& line) { debugLog.push_back(line); });
  // Short network limits keep the tests of silent servers short.
  web = std::make_unique<HostWeb>(engine, 2.0);
}

StartupTest::~StartupTest() {
  DebugLog::SetSink({});
  Data::ResetClassState();
}

// Changes only what the simulated device reports; a local server still answers if a request is
// made.
void StartupTest::SetOnline(bool online) {
  SimServices().reachability.SetOnline(online);
}

void StartupTest::UseContentUrl(const std::string& url) { Settings::Current().contentUrl = url; }

void StartupTest::Frame(float dt) { engine.Step(dt); }

// The limit is wall-clock time, whatever dt is. The condition is tested before the clock, so one
// that already holds returns true without a frame, and one met by the last step still counts.
bool StartupTest::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit, float dt) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    engine.Step(dt);
    // Gives server and network threads time to work between frames.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Runs the frames without pausing, so it suits frame-driven steps; to wait for a server's answer,
// use RunUntil.
void StartupTest::RunFrames(int n, float dt) {
  for (int i = 0; i < n; ++i) engine.Step(dt);
}

SplashManager* StartupTest::MakeSplashManager() {
  using namespace widget_kit;
  Object* root = Object::Create("splashRoot");
  // The root stays inactive until the widgets are assigned, so that SplashManager does not begin
  // running with null fields.
  root->SetActive(false);
  Slider* bar = AddProgressBar(root, "progress", {0.5f, 0.5f}, {800, 40});
  Object* warning = Area(root, "warningCell", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  Button* button = AddLabelButton(warning, "warningBtn", {0.5f, 0.5f}, {300, 100}, "OK", nullptr);
  // This is the panel's own flag, so activating the root later leaves the warning hidden until a
  // check shows it.
  warning->SetActive(false);
  auto* splash = root->AddComponent<SplashManager>();
  splash->progress = bar;
  splash->warningCell = warning;
  splash->warningBtn = button;
  root->SetActive(true);
  return splash;
}

}  // namespace arbook::test
