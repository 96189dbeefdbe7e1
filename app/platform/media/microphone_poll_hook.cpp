#include "platform/media/microphone_poll_hook.h"

#include "platform/media/microphone_service.h"

namespace arbook {

MicrophonePollHook::MicrophonePollHook(Engine& engine) : engine_(engine) {
  engine_.AddHook(FramePhase::PollDevices, this);
}

MicrophonePollHook::~MicrophonePollHook() { engine_.RemoveHook(FramePhase::PollDevices, this); }

void MicrophonePollHook::Run() {
  // The device hears in frame time: the frame's dt is what has passed since the last poll.
  if (MicrophoneService* microphone = Service<MicrophoneService>::Get()) microphone->Poll(engine_.deltaTime());
}

}  // namespace arbook
