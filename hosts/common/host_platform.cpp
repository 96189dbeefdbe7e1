#include "hosts/common/host_platform.h"

#include "platform/backends/curl/curl_web_client.h"
#include "platform/engine/diagnostics.h"
#include "platform/backends/ffmpeg/ffmpeg_backend.h"
#include "platform/backends/freetype/freetype_font_face.h"
#include "platform/backends/gltf/gltf_model_codec.h"
#include "platform/backends/png/png_codec.h"
#include "platform/backends/zip/zip_archive.h"

namespace arbook {

void InstallLibraryBackends() {
  static bool done = false;
  if (done) return;
  done = true;
  png::Install();
  zip::Install();
  ffmpeg::Install();
  gltf::Install();
  UseFreeTypeFonts();
}

HostWeb::HostWeb(Engine& engine, double timeoutSeconds) : engine_(engine) {
  CurlWebClientOptions options;
  options.connectTimeoutSeconds = timeoutSeconds;
  options.stallSeconds = static_cast<long>(timeoutSeconds);
  client_ = CreateCurlWebClient(options);
  if (!client_) {
    Diagnostics::Report("web: libcurl could not be set up; requests will fail");
    return;
  }
  hook_ = std::make_unique<WebPollHook>(*client_);
  engine_.AddHook(FramePhase::PollDevices, hook_.get());
  WebService::SetCurrent(client_.get());
}

HostWeb::~HostWeb() {
  if (hook_) engine_.RemoveHook(FramePhase::PollDevices, hook_.get());
  if (WebService::Current() == client_.get()) WebService::SetCurrent(nullptr);
}

}  // namespace arbook
