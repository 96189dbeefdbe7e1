/*
 * Forwards the app's microphone calls to the current microphone service; only Start asks for the
 * permission, and without it returns a failed capture before the service is reached, while the
 * other calls pass straight through.
 */
#include "platform/services/microphone.h"

#include "platform/services/permissions.h"

namespace arbook {

MicrophoneCapture Microphone::Start(int seconds, int frequency) {
  if (!Permissions::HasUserAuthorizedPermission(kPermission))
    return MicrophoneCapture::Failed(CaptureFailure::PermissionRefused);
  return Service<MicrophoneService>::Current().Start(seconds, frequency);
}

void Microphone::End() { Service<MicrophoneService>::Current().End(); }

bool Microphone::IsRecording() { return Service<MicrophoneService>::Current().IsRecording(); }

int Microphone::Position() { return Service<MicrophoneService>::Current().Position(); }

}  // namespace arbook
