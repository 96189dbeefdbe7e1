/*
 * Feeds an AudioMixer to the speakers through SDL's callback. Open starts the audio subsystem and
 * then the device, and Close undoes them in reverse. device_ and subsystem_ record how far Open
 * got, so both calls can be repeated and a half-finished Open is still cleaned up.
 */
#include "audio_output.h"

#include <SDL.h>

#include <string>

#include "platform/engine/diagnostics.h"

namespace arbook::desktop {

namespace {

void Callback(void* user, Uint8* stream, int bytes) {
  auto* mixer = static_cast<AudioMixer*>(user);
  // SDL counts bytes and the mixer counts frames of two floats: 8192 bytes are 1024 frames.
  mixer->Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float) * AudioMixer::kChannels));
}

}  // namespace

AudioOutput::~AudioOutput() { Close(); }

bool AudioOutput::Open() {
  if (device_) return true;
  if (!subsystem_) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      Diagnostics::Report(std::string("audio: no audio output (") + SDL_GetError() + "); running silent");
      return false;
    }
    subsystem_ = true;
  }
  SDL_AudioSpec want{};
  want.freq = mixer_.rate();
  want.format = AUDIO_F32SYS;
  want.channels = AudioMixer::kChannels;
  want.samples = 1024;
  want.callback = Callback;
  // The callback uses this pointer from SDL's audio thread, so the mixer must stay in place until
  // the device is closed.
  want.userdata = &mixer_;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the device really takes.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device_) {
    Diagnostics::Report(std::string("audio: the output device did not open (") + SDL_GetError() + "); running silent");
    return false;
  }
  // SDL opens devices paused; the callback runs only after this.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void AudioOutput::Close() {
  if (device_) SDL_CloseAudioDevice(device_);
  device_ = 0;
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  subsystem_ = false;
}

}  // namespace arbook::desktop
