#pragma once
// AccountFixture: the real base scene (with the account screen's template) on an engine wired
// like a host's (the curl client polled each frame, UI events and layout), the sim device
// services, preferences in a fresh data directory, and two servers on 127.0.0.1 with ephemeral
// ports: arbook-server (the account service itself, cheap password hashes, new accounts
// verified unless a test says otherwise) and a scripted server for answers the real one never
// gives, which records every form it receives.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "account/login_controller.h"
#include "core/data.h"
#include "hosts/common/host_platform.h"
#include "platform/engine/engine.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_layout.h"
#include "server/arbook_server.h"
#include "web/web_test_support.h"

namespace httplib {
class Server;
}

namespace arbook::test {

// Answers both account pages with a body (and status) the test sets; keeps every form body.
class ScriptedAccountServer {
 public:
  ScriptedAccountServer();
  ~ScriptedAccountServer();
  void Answer(std::string body, int status = 200);
  std::vector<std::string> Received();
  std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  std::unique_ptr<httplib::Server> http_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::string body_;
  int status_ = 200;
  std::vector<std::string> received_;
};

class AccountFixture : public ::testing::Test {
 protected:
  AccountFixture();
  ~AccountFixture() override;

  // Starts arbook-server with these switches on a fresh database and points the app at it.
  void StartAccountServer(bool verifyOnRegister = true);
  void UseScripted() { UseAccountUrl(scripted.baseUrl()); }
  void UseAccountUrl(const std::string& url);
  void SetOnline(bool online);

  // Loads the base scene and runs a frame so its registry exists.
  void StartBase();
  // Opens the account screen and runs its first frame.
  LoginController* OpenLogin();

  void Step(int frames = 1);
  // Frames (sleeping a little between them, for the network) until `done` holds or the limit.
  bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10));
  void Tap(Object* obj);
  void PressBack();
  static Object* Find(Object* root, const std::string& name);

  // Runs StartNetwork on the open screen's controller until it reports; counts the reports.
  struct Report {
    int calls = 0;
    int pos = 99;
    std::string output;
  };
  Report RunNetwork(Enums::SignalType type, std::vector<std::string> inputs);

  // Registers an account through the service directly.
  void RegisterDirect(const std::string& id, const std::string& pw, const std::string& name, const std::string& email);

  ScratchDir data;
  ScratchDir serverDir;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<EventSystem> events;
  std::unique_ptr<UiLayout> layout;
  std::unique_ptr<HostWeb> web;
  std::unique_ptr<ArbookServer> server;
  ScriptedAccountServer scripted;
  LoginController* login = nullptr;
  float dt = 1.0f / 60;
};

}  // namespace arbook::test
