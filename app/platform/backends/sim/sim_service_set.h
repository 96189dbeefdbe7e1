#pragma once
// The set of sim implementations behind InstallSimServices(), one member per device service.
// Web requests, bundles, pictures, video lengths and fonts have no sim: the deterministic runs
// use the library backends themselves (hosts/common installs them), and RecordingWebClient
// watches the web requests where a run must tell whether any were made.
#include "platform/backends/sim/sim_microphone.h"
#include "platform/backends/sim/sim_permissions.h"
#include "platform/backends/sim/sim_reachability.h"
#include "platform/backends/sim/sim_soft_keyboard.h"
#include "platform/backends/sim/sim_system_language.h"
#include "platform/backends/sim/sim_ar_kit.h"
#include "platform/backends/sim/sim_camera_frames.h"
#include "platform/backends/sim/sim_share_gallery.h"
#include "platform/backends/sim/sim_video_decoding.h"
#include "platform/backends/sim/sim_device_services.h"

namespace arbook {

struct SimServiceSet {
  SimPermissions permissions;
  SimReachability reachability;
  SimSystemLanguage language;
  SimSoftKeyboard keyboard;
  SimArKit arKit;
  SimCameraFrames camera;
  SimMicrophone microphone;
  SimShareSheet shareSheet;
  SimPhotoGallery photoGallery;
  SimVideoDecoding video;
  SimKeyStore keyStore;
  SimDeviceIdentity deviceId;
  SimBrowserOpener browser;
};

}  // namespace arbook
