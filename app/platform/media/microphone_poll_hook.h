#pragma once
// The microphone's turn in the frame: polls whatever microphone service is installed at the
// start of every frame of `engine`, before input is latched, for as long as the hook lives.
#include "platform/engine/engine.h"

namespace arbook {

class MicrophonePollHook : public FrameHook {
 public:
  explicit MicrophonePollHook(Engine& engine);
  ~MicrophonePollHook() override;
  MicrophonePollHook(const MicrophonePollHook&) = delete;
  MicrophonePollHook& operator=(const MicrophonePollHook&) = delete;

  void Run() override;

 private:
  Engine& engine_;
};

}  // namespace arbook
