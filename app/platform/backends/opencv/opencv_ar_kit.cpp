#include "platform/backends/opencv/opencv_ar_kit.h"

#include "platform/engine/object.h"

namespace arbook::opencv {

OpenCvArKit::~OpenCvArKit() = default;

void OpenCvArKit::Init() {
  if (isStarted()) return;
  if (!tracker_) tracker_ = std::make_unique<OpenCvObjectTracker>([this] { return CameraScene(); }, options_);
  ReportStarted();
}

std::vector<Trackable*> OpenCvArKit::GetTrackables() const {
  return tracker_ ? tracker_->Trackables() : std::vector<Trackable*>{};
}

void OpenCvArKit::Run() {
  if (!tracker_) return;
  // A camera switched off takes no pictures; what is tracked keeps its last report.
  ArCamera* camera = this->camera();
  if (camera && !camera->enabled()) return;
  Engine* engine = Engine::Current();
  tracker_->Poll(camera ? camera->object() : nullptr, engine ? engine->time() : 0.0);
  // While it tracks, the camera's pictures are the frames: the host wakes for the next one.
  if (engine && camera && tracker_->IsActive()) engine->WantFrameIn(kCameraFrameSeconds);
}

}  // namespace arbook::opencv
