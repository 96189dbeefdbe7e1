/*
 * Keeps one process-wide set of sims and points each service slot at its member. Sims with state
 * to clear are reset in place, so their addresses stay the same from call to call.
 */
#include "platform/backends/sim/sim_services.h"

#include "platform/backends/sim/sim_service_set.h"
#include "platform/engine/service.h"

namespace arbook {

SimServiceSet& SimServices() {
  // Built on the first call and kept until the process ends; the pointers in the slots rely on
  // that.
  static SimServiceSet set;
  return set;
}

void InstallSimServices() {
  SimServiceSet& set = SimServices();
  set.permissions.Reset();
  set.reachability = SimReachability{};
  set.language = SimSystemLanguage{};
  set.keyboard.Reset();
  set.arKit.Reset();
  set.camera.Reset();
  set.microphone.Reset();
  set.video.Reset();
  Service<PermissionService>::Install(&set.permissions);
  Service<ReachabilityService>::Install(&set.reachability);
  Service<SystemLanguageService>::Install(&set.language);
  Service<SoftKeyboard>::Install(&set.keyboard);
  Service<ArKit>::Install(&set.arKit);
  Service<CameraFrames>::Install(&set.camera);
  Service<MicrophoneService>::Install(&set.microphone);
  // Assigning a fresh object empties the recorded calls.
  set.shareSheet = SimShareSheet{};
  set.photoGallery = SimPhotoGallery{};
  Service<ShareSheet>::Install(&set.shareSheet);
  Service<PhotoGallery>::Install(&set.photoGallery);
  Service<VideoDecoding>::Install(&set.video);
  Service<SecureKeyStore>::Install(&set.keyStore);
  Service<DeviceIdentity>::Install(&set.deviceId);
  Service<BrowserOpener>::Install(&set.browser);
}

}  // namespace arbook
