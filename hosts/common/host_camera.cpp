/*
 * Pairs an opened camera source with an OpenCV AR kit and lends both to an engine for the life of
 * an Installation. Open has to succeed first, and the HostCamera must outlive the installation,
 * which hands out raw pointers to its members.
 */
#include "hosts/common/host_camera.h"

#include <cstdlib>

#include "platform/backends/opencv/camera_source_opener.h"
#include "platform/backends/opencv/opencv_ar_kit.h"
#include "platform/engine/service.h"
#include "platform/media/camera_frames.h"
#include "platform/services/ar_kit.h"

namespace arbook {

HostCamera::HostCamera() = default;

HostCamera::~HostCamera() = default;

bool HostCamera::Open(const std::string& source, Settings& settings, std::string& error) {
  source_ = opencv::OpenCameraSource(source, error);
  if (!source_) return false;
  const CameraIntrinsics k = settings.cameraIntrinsics;
  const long long a = static_cast<long long>(k.frameWidth) * source_->height();
  const long long b = static_cast<long long>(k.frameHeight) * source_->width();
  // Compares the aspect ratios by cross-multiplication, with 1% tolerance. Intrinsics for 640 x
  // 480 against a 1280 x 720 source give 460800 and 614400, so they are replaced; against 1280 x
  // 960 both are 614400 and they stay.
  if (k.frameWidth <= 0 || k.frameHeight <= 0 || std::llabs(a - b) > a / 100)
    settings.cameraIntrinsics = CameraIntrinsics::FromFrameSize(source_->width(), source_->height());
  kit_ = std::make_unique<opencv::OpenCvArKit>();
  return true;
}

HostCamera::Installation::Installation(HostCamera& camera, Engine& engine) : camera_(camera) {
  if (!camera_.source_ || !camera_.kit_) return;
  engine_ = &engine;
  previousFrames_ = Service<CameraFrames>::Install(camera_.source_.get());
  previousKit_ = Service<ArKit>::Install(camera_.kit_.get());
  engine.AddHook(FramePhase::PollDevices, camera_.kit_.get());
}

// A null engine_ means nothing was installed. Otherwise the earlier services return, so nested
// installations must end in reverse order.
HostCamera::Installation::~Installation() {
  if (!engine_) return;
  engine_->RemoveHook(FramePhase::PollDevices, camera_.kit_.get());
  Service<ArKit>::Install(previousKit_);
  Service<CameraFrames>::Install(previousFrames_);
}

}  // namespace arbook
