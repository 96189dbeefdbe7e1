#pragma once
// The default microphone as the app uses it: a thin face over the microphone service
// (media/microphone_service.h) that asks the permission service first, so a refused
// permission ends a capture before any device is opened, on every backend alike.
#include "platform/media/microphone_service.h"

namespace arbook {

class Microphone {
 public:
  static constexpr const char* kPermission = "android.permission.RECORD_AUDIO";

  // A new capture of `seconds` whole seconds at `frequency` samples a second, not looping;
  // PermissionRefused without the microphone permission.
  static MicrophoneCapture Start(int seconds, int frequency);
  static void End();
  static bool IsRecording();
  static int Position();
};

}  // namespace arbook
