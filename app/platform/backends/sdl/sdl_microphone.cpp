#include "platform/backends/sdl/sdl_microphone.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "platform/engine/diagnostics.h"

namespace arbook::sdl {

SdlMicrophone::~SdlMicrophone() {
  CloseDevice();
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlMicrophone::Callback(void* user, std::uint8_t* stream, int bytes) {
  auto* self = static_cast<SdlMicrophone*>(user);
  const auto* samples = reinterpret_cast<const float*>(stream);
  const std::size_t count = static_cast<std::size_t>(bytes) / sizeof(float);
  std::lock_guard<std::mutex> lock(self->mutex_);
  // What the clip cannot take any more is dropped here, so a main thread that polls late
  // never finds more than one clip's worth waiting.
  const std::size_t take = std::min(count, self->wanted_);
  self->delivered_.insert(self->delivered_.end(), samples, samples + take);
  self->wanted_ -= take;
}

MicrophoneCapture SdlMicrophone::Start(int seconds, int frequency) {
  End();
  if (!ValidRequest(seconds, frequency)) return MicrophoneCapture::Failed(CaptureFailure::BadRequest);
  if (!subsystem_) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      Diagnostics::Report(std::string("microphone: no audio system (") + SDL_GetError() + ")");
      return MicrophoneCapture::Failed(CaptureFailure::NoMicrophone);
    }
    subsystem_ = true;
  }
  // -1 means the driver cannot list its devices; opening the default one may still work.
  if (SDL_GetNumAudioDevices(1) == 0) {
    Diagnostics::Report("microphone: no capture device");
    return MicrophoneCapture::Failed(CaptureFailure::NoMicrophone);
  }
  AudioClipPtr clip = AudioClip::Create("microphone", seconds * frequency, 1, frequency);
  if (!clip) return MicrophoneCapture::Failed(CaptureFailure::BadRequest);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    delivered_.clear();
    wanted_ = static_cast<std::size_t>(clip->samples());
  }
  SDL_AudioSpec want{};
  want.freq = frequency;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts whatever the device delivers to the clip's format.
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 1, &want, &have, 0);
  if (device == 0) {
    Diagnostics::Report(std::string("microphone: the capture device did not open (") + SDL_GetError() + ")");
    return MicrophoneCapture::Failed(CaptureFailure::NoMicrophone);
  }
  device_ = device;
  clip_ = std::move(clip);
  position_ = 0;
  SDL_PauseAudioDevice(device_, 0);
  return {clip_, CaptureFailure::None};
}

void SdlMicrophone::Drain() {
  if (!clip_) return;
  std::vector<float> taken;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    taken.swap(delivered_);
  }
  auto& data = clip_->data();
  const std::size_t room = data.size() - static_cast<std::size_t>(position_);
  const std::size_t n = std::min(room, taken.size());
  std::copy_n(taken.begin(), n, data.begin() + position_);
  position_ += static_cast<int>(n);
  if (static_cast<std::size_t>(position_) >= data.size()) CloseDevice();
}

void SdlMicrophone::Poll(float) {
  if (device_) Drain();
}

void SdlMicrophone::End() {
  if (!device_) return;
  // Closing waits for SDL's audio thread to leave the callback; what it delivered until
  // then still goes into the clip.
  CloseDevice();
  Drain();
}

void SdlMicrophone::CloseDevice() {
  if (!device_) return;
  SDL_CloseAudioDevice(device_);
  device_ = 0;
}

}  // namespace arbook::sdl
