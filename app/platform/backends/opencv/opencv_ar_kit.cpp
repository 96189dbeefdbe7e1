#include "platform/backends/opencv/opencv_ar_kit.h"

#include "platform/engine/object.h"
#include "platform/services/ar_background_plane.h"

namespace arbook::opencv {

OpenCvArKit::~OpenCvArKit() = default;

ArCamera* OpenCvArKit::EnableCamera(Object& arCam) {
  ArCamera* camera = arCam.GetComponent<ArCamera>();
  if (!camera) camera = arCam.AddComponent<ArCamera>();
  camera->SetEnabled(true);
  camera_ = camera;
  if (!plane_) {
    // The camera picture fills a plane behind the content, far in front of the camera.
    Object* plane = Object::Create("BackgroundPlane", &arCam);
    plane->AddComponent<ArBackgroundPlane>();
    plane->transform().SetLocalPosition({0, 0, 10});
    plane_ = plane;
  }
  return camera;
}

void OpenCvArKit::SetCameraBehaviourEnabled(bool enabled) {
  if (ArCamera* camera = camera_.get()) camera->SetEnabled(enabled);
}

bool OpenCvArKit::cameraBehaviourEnabled() const {
  ArCamera* camera = camera_.get();
  return camera && camera->enabled();
}

void OpenCvArKit::Init() {
  if (started_) return;
  if (!tracker_) {
    tracker_ = std::make_unique<OpenCvObjectTracker>(
        [this]() -> Scene* {
          ArCamera* camera = camera_.get();
          return camera ? camera->object()->scene() : nullptr;
        },
        options_);
  }
  started_ = true;
  auto callbacks = startedCallbacks_;
  for (auto& [id, callback] : callbacks)
    if (startedCallbacks_.count(id)) callback();
}

int OpenCvArKit::RegisterStartedCallback(std::function<void()> callback) {
  if (!callback) return 0;
  const int id = nextCallbackId_++;
  startedCallbacks_[id] = callback;
  if (started_) callback();
  return id;
}

void OpenCvArKit::UnregisterStartedCallback(int id) { startedCallbacks_.erase(id); }

std::vector<Trackable*> OpenCvArKit::GetTrackables() const {
  return tracker_ ? tracker_->Trackables() : std::vector<Trackable*>{};
}

void OpenCvArKit::Run() {
  if (!tracker_) return;
  // A camera switched off takes no pictures; what is tracked keeps its last report.
  ArCamera* camera = camera_.get();
  if (camera && !camera->enabled()) return;
  Engine* engine = Engine::Current();
  tracker_->Poll(camera ? camera->object() : nullptr, engine ? engine->time() : 0.0);
}

}  // namespace arbook::opencv
