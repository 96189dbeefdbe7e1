/*
 * Sets up what the account tests run on: a scripted HTTP server with fixed answers, and a fixture
 * that holds the engine, its UI and web parts and, when asked for, a real ArbookServer on
 * loopback. The fixture resets the process-wide state first, then builds the engine; tests open
 * the login screen and move time on by stepping frames. Network answers come from other threads,
 * so waiting means stepping frames until a condition holds or a time limit passes.
 */
#include "account_fixture.h"
#include "common/tap.h"

#include <httplib.h>

#include "account/account_client.h"
#include "account/ar_camera_switch.h"
#include "platform/backends/sim/sim_service_set.h"
#include "platform/backends/sim/sim_services.h"
#include "platform/backends/sim/sim_services.h"
#include "platform/services/app_assets.h"
#include "platform/services/application.h"
#include "platform/services/localization.h"
#include "platform/services/preferences.h"
#include "platform/services/settings.h"
#include "scenes/base_scene.h"
#include "shell/canvas_manager.h"
#include "shell/main_controller.h"

namespace arbook::test {

// Both account paths share one handler, which records the request and gives the current answer. It
// runs on the server's threads while the test calls Answer and Received, hence the mutex.
ScriptedAccountServer::ScriptedAccountServer() : http_(std::make_unique<httplib::Server>()) {
  auto handler = [this](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(mutex_);
    // Path and body are joined with a question mark, so a form post of title=bk to the login page
    // is recorded as "/appgate_api/login.php?title=bk".
    received_.push_back(req.path + "?" + req.body);
    res.status = status_;
    res.set_content(body_, "text/plain");
  };
  http_->Post("/appgate_api/login.php", handler);
  http_->Post("/appgate_api/register.php", handler);
  http_->set_keep_alive_timeout(1);
  // Binding before the thread starts makes the port known at once. The wait below then ensures the
  // server is running before a test can use it or the destructor can stop it.
  port_ = http_->bind_to_any_port("127.0.0.1");
  thread_ = std::thread([this] { http_->listen_after_bind(); });
  while (!http_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

ScriptedAccountServer::~ScriptedAccountServer() {
  http_->stop();
  thread_.join();
}

// Holds for all later requests until it is called again.
void ScriptedAccountServer::Answer(std::string body, int status) {
  std::lock_guard lock(mutex_);
  body_ = std::move(body);
  status_ = status;
}

std::vector<std::string> ScriptedAccountServer::Received() {
  std::lock_guard lock(mutex_);
  return received_;
}

// Preferences, settings, assets and class state are global and outlive a fixture, so they are
// reset here before the engine is built; otherwise one test could see what another left behind.
AccountFixture::AccountFixture() {
  InstallLibraryBackends();
  InstallSimServices();
  AppEnvironment& env = Application::environment();
  env = AppEnvironment{};
  env.persistentDataPath = data.path().string();
  env.assetsPath = ARBOOK_SHARE_DIR;
  Preferences::Open((data.path() / "prefs").string());
  Preferences::DeleteAll();
  // The screens' texts are checked in English; the first run would otherwise be Korean.
  Preferences::SetString("lang", "eng");
  Settings::Current() = Settings{};
  AppAssets::Reset();
  Data::ResetClassState();
  MainController::isExit = false;
  account::requestTimeoutSeconds = 30;

  engine = std::make_unique<Engine>();
  events = std::make_unique<EventSystem>(*engine);
  layout = std::make_unique<UiLayout>(*engine);
  web = std::make_unique<HostWeb>(*engine, 5);
  RegisterBaseScene(*engine);
  UseScripted();
}

// The event system, layout and web parts were built on the engine, so they go before it. The
// account server is stopped after the client side is gone, and the global state is cleared last.
AccountFixture::~AccountFixture() {
  login = nullptr;
  web.reset();
  layout.reset();
  events.reset();
  engine.reset();
  if (server) server->Stop();
  Data::ResetClassState();
  AppAssets::Reset();
  Preferences::Close();
}

// Uses the cheap hash to keep tests fast and leaves the port at 0, so the address is built only
// after Start, when the real port is known.
void AccountFixture::StartAccountServer(bool verifyOnRegister) {
  ServerOptions options;
  options.content = serverDir.path();
  options.db = serverDir.path() / "accounts.db";
  options.verifyOnRegister = verifyOnRegister;
  options.cheapHash = true;
  server = std::make_unique<ArbookServer>(options);
  const ErrorOr<void> started = server->Start();
  ASSERT_TRUE(started.ok()) << started.error().message();
  UseAccountUrl("http://127.0.0.1:" + std::to_string(server->port()) + "/");
}

void AccountFixture::UseAccountUrl(const std::string& url) { Settings::Current().accountUrl = url; }

void AccountFixture::SetOnline(bool online) {
  SimServices().reachability.SetOnline(online);
}

void AccountFixture::StartBase() {
  engine->scenes().LoadScene("BaseScene");
  Step(2);
  ASSERT_NE(Data::data(), nullptr);
}

LoginController* AccountFixture::OpenLogin() {
  // Loads the base scene only if the test has not done so already.
  if (!Data::data()) StartBase();
  Object* screen = CanvasManager::StartUI(Enums::UI::login);
  EXPECT_NE(screen, nullptr);
  login = screen ? screen->GetComponent<LoginController>() : nullptr;
  Step(2);
  return login;
}

void AccountFixture::Step(int frames) {
  for (int i = 0; i < frames; ++i) engine->Step(dt);
}

// The condition is checked before the clock, so one that already holds succeeds even with a limit
// of zero. The limit is real time, while each frame advances the engine by dt; the short sleep
// gives the server and network threads time to work.
bool AccountFixture::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

void AccountFixture::Tap(Object* obj) {
  // The bound operation runs as a zero-delay call in the next frame.
  TapObject(engine->input(), obj, [this] { Step(); }, 1);
}

void AccountFixture::PressBack() {
  engine->input().PressKey(KeyCode::Back);
  Step(2);
}

// Searches depth first and returns the first match, which may be the root itself; a null root
// gives null.
Object* AccountFixture::Find(Object* root, const std::string& name) {
  if (!root) return nullptr;
  if (root->name == name) return root;
  for (const auto& c : root->children())
    if (Object* f = Find(c.get(), name)) return f;
  return nullptr;
}

AccountFixture::Report AccountFixture::RunNetwork(Enums::SignalType type, std::vector<std::string> inputs) {
  // Shared with the callback, so a report that arrives after the wait has timed out still writes
  // to live memory.
  auto report = std::make_shared<Report>();
  EXPECT_NE(login, nullptr);
  if (!login) return *report;
  login->StartRoutine(login->StartNetwork(
      type,
      [report](int pos, std::string output) {
        // Counted rather than flagged, so a test can check that the routine reports exactly once.
        ++report->calls;
        report->pos = pos;
        report->output = std::move(output);
      },
      std::move(inputs)));
  EXPECT_TRUE(RunUntil([&] { return report->calls > 0; }));
  // A second report would come in the frames after the first.
  Step(3);
  return *report;
}

// Creates an account by posting the form straight to the server, without the login screen, for
// tests that need one to exist. The exact success text is required, so a refused registration
// fails here and not later in the test.
void AccountFixture::RegisterDirect(const std::string& id, const std::string& pw, const std::string& name,
                                    const std::string& email) {
  const WebRequestPtr req = web->client()->PostForm(
      Settings::Current().AccountUrl("register.php"),
      {{"title", "bk"}, {"username", id}, {"password", pw}, {"name", name}, {"email", email}, {"submitted", "submit"}});
  ASSERT_TRUE(PollUntilDone(*web->client(), *req));
  ASSERT_EQ(req->text(), "Successfully Registered User");
}

}  // namespace arbook::test
