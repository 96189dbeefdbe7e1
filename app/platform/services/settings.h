#pragma once
// Settings: where the app's outside services live, where its data goes and which camera the
// hosts read. Layered, later layers winning: a TOML file, then the environment
// (ARBOOK_CONTENT_URL, ARBOOK_ACCOUNT_URL, ARBOOK_HELP_URL, ARBOOK_DATA_DIR, ARBOOK_KEY_FILE,
// ARBOOK_CAMERA), then the host's command-line flags. Every address defaults to the local
// server that scripts/run starts.
//
// The TOML file holds top-level string keys and one table, the device camera's intrinsics
// (pixels of the camera picture; the focal lengths and the centre may be left out and then
// follow from the frame size):
//   content_url = "http://127.0.0.1:8080/"
//   account_url = "http://127.0.0.1:8080/"
//   help_url    = "http://127.0.0.1:8080/help"
//   data_dir    = "/home/me/.local/share/arbook"
//   camera      = "/dev/video0"   (a video device, a video file or a folder of pictures DIR[@FPS])
//   [camera_intrinsics]
//   frame_width = 1280
//   frame_height = 720
//   fx = 1000.0
//   fy = 1000.0
//   cx = 640.0
//   cy = 360.0
//   key_file    = "/home/me/.config/arbook/device.key"   (ARBOOK_KEY_FILE)
//   key_store   = "file"                                 (ARBOOK_KEY_STORE)
#include <functional>
#include <string>

#include "platform/engine/error_or.h"
#include "platform/media/camera_intrinsics.h"

namespace arbook {

class Settings {
 public:
  static constexpr const char* kLocalServer = "http://127.0.0.1:8080/";

  // Content server base: scheme, host, port and an optional path; bundles live under "bk/".
  std::string contentUrl = kLocalServer;
  // Account service base; pages live under "/appgate_api/".
  std::string accountUrl = kLocalServer;
  // The account help page, opened in the browser.
  std::string helpUrl = std::string(kLocalServer) + "help";
  // Persistent data directory; empty until a layer or the host sets it.
  std::string dataDir;
  // The device camera's pinhole model, shared by the recognizer and the 3D camera.
  CameraIntrinsics cameraIntrinsics;
  // The secure key store's key file, outside the data directory; empty for the platform's
  // default place.
  std::string keyFile;
  // Where a desktop keeps that key: "auto" (or empty) for the session's Secret Service when
  // one answers, else the key file; "file" for the key file always.
  std::string keyStore;
  // The camera source the hosts recognise targets in; empty for none (the sim kit).
  std::string camera;

  // The instance the app reads. Hosts fill it in before the app starts.
  static Settings& Current();

  // Applies the keys of a TOML file. On failure leaves this object unchanged and describes the
  // problem (file, line and what is wrong).
  ErrorOr<void> LoadFile(const std::string& path);
  // Applies a TOML document held in memory; `source` names it in error messages.
  ErrorOr<void> LoadText(const std::string& text, const std::string& source);
  // Applies the ARBOOK_* variables that are set and not empty. `lookup` defaults to getenv.
  using EnvLookup = std::function<const char*(const char*)>;
  void LoadEnvironment(const EnvLookup& lookup = {});
  // An error when an address is not an absolute http(s) address.
  ErrorOr<void> Validate() const;

  // The download address of a bundle: content base + "bk/" + name.
  std::string ContentBundleUrl(const std::string& name) const;
  // An account page: account base + "/appgate_api/" + page, with single slashes between.
  std::string AccountUrl(const std::string& page) const;
};

}  // namespace arbook
