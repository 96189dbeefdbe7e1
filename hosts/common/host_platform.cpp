/*
 * Connects concrete backends to the service slots through which the app reaches them. Process-wide
 * backends are function statics that are installed and left in place, while HostWeb and
 * HostDeviceServices own theirs and withdraw them on destruction. The services receive raw
 * pointers, so each owner has to outlive any use of its services, and a HostWeb has to end before
 * its engine.
 */
#include "hosts/common/host_platform.h"

#include "platform/backends/curl/curl_web_client.h"
#include "platform/backends/ffmpeg/ffmpeg_backend.h"
#include "platform/backends/freetype/freetype_font_face.h"
#include "platform/backends/gltf/gltf_model_codec.h"
#include "platform/backends/png/png_codec.h"
#include "platform/backends/secret/secret_service_key_store.h"
#include "platform/backends/sim/sim_services.h"
#include "platform/backends/xdg/xdg_share_gallery.h"
#include "platform/backends/sim/sim_device_services.h"
#include "platform/backends/sodium/key_file_store.h"
#include "platform/backends/sodium/machine_device_id.h"
#include "platform/backends/xdg/xdg_browser_opener.h"
#include "platform/backends/zip/zip_archive.h"
#include "platform/engine/diagnostics.h"
#include "platform/engine/service.h"

namespace arbook {

void InstallHostBackends() {
  InstallSimServices();
  InstallLibraryBackends();
}

void InstallLibraryBackends() {
  // Statics are built on the first call and outlive the callers; a later call installs the same
  // objects again.
  static png::PngPictureCodec pictures;
  static zip::ZipArchiveFormat bundles;
  static ffmpeg::FfmpegVideoProbe videos;
  static FreeTypeFontLoader fonts;
  static gltf::GltfModelCodec models;
  Service<PictureCodec>::Install(&pictures);
  Service<BundleArchiveFormat>::Install(&bundles);
  Service<VideoProbe>::Install(&videos);
  Service<FontFaceLoader>::Install(&fonts);
  Service<ModelCodec>::Install(&models);
}

void InstallDesktopDevices() { xdg::Install(); }

void InstallVideoDecoding(bool frameLocked) {
  // Both decoders are built on the first call, whichever is asked for, so a later call with the
  // other value only switches the pointer.
  static ffmpeg::FfmpegVideoDecoding realTime(ffmpeg::VideoPacing::RealTime);
  static ffmpeg::FfmpegVideoDecoding locked(ffmpeg::VideoPacing::FrameLocked);
  Service<VideoDecoding>::Install(frameLocked ? &locked : &realTime);
}

HostWeb::HostWeb(Engine& engine, double timeoutSeconds) : engine_(engine) {
  CurlWebClientOptions options;
  options.connectTimeoutSeconds = timeoutSeconds;
  // The conversion drops the fraction: 30 stays 30, but 0.5 becomes 0.
  options.stallSeconds = static_cast<long>(timeoutSeconds);
  client_ = CreateCurlWebClient(options);
  // Leaves hook_ null and the service slot as it was, so the object still exists but client()
  // returns null.
  if (!client_) {
    Diagnostics::Report("web: libcurl could not be set up; requests will fail");
    return;
  }
  hook_ = std::make_unique<WebPollHook>(*client_);
  engine_.AddHook(FramePhase::PollDevices, hook_.get());
  Service<WebClient>::Install(client_.get());
}

HostWeb::~HostWeb() {
  // The hook refers to the client, so the engine must let go of it before the members are
  // destroyed.
  if (hook_) engine_.RemoveHook(FramePhase::PollDevices, hook_.get());
  Service<WebClient>::Uninstall(client_.get());
}

std::string HostKeyFile(const Settings& settings) {
  return settings.keyFile.empty() ? sodium::KeyFileStore::DefaultPath() : settings.keyFile;
}

std::unique_ptr<SecureKeyStore> MakeHostKeyStore(const Settings& settings, bool desktop) {
  // Any value but "file", an empty one included, selects the Secret Service on a desktop. That
  // store gets the key file path too, for its fallback.
  if (desktop && settings.keyStore != "file")
    return std::make_unique<secret::SecretServiceKeyStore>(HostKeyFile(settings));
  return std::make_unique<sodium::KeyFileStore>(HostKeyFile(settings));
}

HostDeviceServices::HostDeviceServices(const Settings& settings, bool desktop) {
  keyStore_ = MakeHostKeyStore(settings, desktop);
  if (desktop) {
    deviceId_ = std::make_unique<sodium::MachineDeviceId>();
    browser_ = std::make_unique<xdg::XdgBrowserOpener>();
  } else {
    deviceId_ = std::make_unique<SimDeviceIdentity>();
    browser_ = std::make_unique<SimBrowserOpener>();
  }
  // Each Install returns the service that was there before, kept so that the destructor can put it
  // back.
  previousKeyStore_ = Service<SecureKeyStore>::Install(keyStore_.get());
  previousDeviceId_ = Service<DeviceIdentity>::Install(deviceId_.get());
  previousBrowser_ = Service<BrowserOpener>::Install(browser_.get());
}

// This runs before the unique_ptr members are destroyed, so the slots stop pointing at these
// objects while they are still alive. With nested instances, the inner one must end first.
HostDeviceServices::~HostDeviceServices() {
  Service<SecureKeyStore>::Install(previousKeyStore_);
  Service<DeviceIdentity>::Install(previousDeviceId_);
  Service<BrowserOpener>::Install(previousBrowser_);
}

}  // namespace arbook
