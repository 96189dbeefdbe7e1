#pragma once
// The web-request service the app uses: one client per app, chosen by the host and installed
// here; the host also has the engine poll it at the start of every frame.
#include "platform/engine/engine.h"
#include "platform/services/web_request.h"

namespace arbook {

class WebService {
 public:
  // Null until a host installs a client.
  static WebClient* Current() { return current_; }
  static void SetCurrent(WebClient* client) { current_ = client; }

 private:
  static inline WebClient* current_ = nullptr;
};

// Polls a web client once per frame, before input is latched.
class WebPollHook : public FrameHook {
 public:
  explicit WebPollHook(WebClient& client) : client_(client) {}
  void Run() override { client_.Poll(); }

 private:
  WebClient& client_;
};

}  // namespace arbook
