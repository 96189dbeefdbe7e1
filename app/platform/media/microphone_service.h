#pragma once
// The microphone service (Service<MicrophoneService>): the default input device captured into
// a new clip. The sim (backends/sim) hears a tone or silence as the driver's `mic` says and
// fills the clip as frame time passes; the SDL backend (backends/sdl) captures the real
// device. The app reaches it through the Microphone face (services/microphone.h), which also
// checks the permission.
//
// A host (or a test fixture) has the engine poll the service once a frame
// (MicrophonePollHook): the samples heard since the last poll go into the clip then, on the
// main thread, so the clip is only ever written between frames.
#include "platform/engine/service.h"
#include "platform/media/audio_clip.h"

namespace arbook {

enum class CaptureFailure {
  None,
  NoMicrophone,       // no capture device (or no audio system at all)
  PermissionRefused,  // the platform does not let the app listen
  BadRequest,         // a length or sample rate outside the limits below
};

// What starting a capture gave: the clip being filled, or why there is none.
struct MicrophoneCapture {
  AudioClipPtr clip;  // null when no capture started
  CaptureFailure failure = CaptureFailure::None;

  bool ok() const { return clip != nullptr; }
  static MicrophoneCapture Failed(CaptureFailure why) { return {nullptr, why}; }
};

class MicrophoneService {
 public:
  static constexpr const char* kServiceName = "microphone";
  static constexpr int kMaxSeconds = 3600;
  static constexpr int kMaxFrequency = 192000;

  virtual ~MicrophoneService() = default;

  // Starts capturing one channel at `frequency` samples a second into a new clip of exactly
  // `seconds` × `frequency` samples, all silent at first. The capture does not loop: it ends
  // by itself once the clip is full. A capture still running is ended first (its clip keeps
  // what it got).
  virtual MicrophoneCapture Start(int seconds, int frequency) = 0;
  // Ends the capture, keeping the samples heard so far; the rest of the clip stays silent.
  // Nothing happens when no capture runs.
  virtual void End() = 0;
  virtual bool IsRecording() const = 0;
  // Samples written into the clip of the current (or the last) capture; 0 before the first.
  virtual int Position() const = 0;
  // The device's turn in the frame, `dt` seconds after the last one (main thread).
  virtual void Poll(float dt) = 0;

  // Whether Start's arguments are within the limits.
  static bool ValidRequest(int seconds, int frequency) {
    return seconds >= 1 && seconds <= kMaxSeconds && frequency >= 1 && frequency <= kMaxFrequency;
  }
};

}  // namespace arbook
