#pragma once
// The web client's turn in the frame: a host that installs a client (Service<WebClient>) has
// the engine poll it at the start of every frame, before input is latched.
#include "platform/engine/engine.h"
#include "platform/services/web_request.h"

namespace arbook {

class WebPollHook : public FrameHook {
 public:
  explicit WebPollHook(WebClient& client) : client_(client) {}
  void Run() override { client_.Poll(); }

 private:
  WebClient& client_;
};

}  // namespace arbook
