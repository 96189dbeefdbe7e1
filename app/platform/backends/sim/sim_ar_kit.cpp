#include "platform/backends/sim/sim_ar_kit.h"

#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/services/ar_background_plane.h"
#include "platform/services/trackable.h"

namespace arbook {

namespace {

// Gives obj the world pose (position, rotation, uniform scale) whatever its parent is.
void SetWorldPose(Object& obj, Vector3 position, Quaternion rotation, float scale) {
  Transform& t = obj.transform();
  if (Object* parent = obj.parent()) {
    const Transform& p = parent->transform();
    t.SetLocalPosition(p.InverseTransformPoint(position));
    t.SetLocalRotation(p.rotation().Inverse() * rotation);
  } else {
    t.SetLocalPosition(position);
    t.SetLocalRotation(rotation);
  }
  t.SetLocalScale({scale, scale, scale});
}

bool Recognised(int status) { return status >= 2 && status <= 4; }

}  // namespace

ArCamera* SimArKit::EnableCamera(Object& arCam) {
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

void SimArKit::SetCameraBehaviourEnabled(bool enabled) {
  if (ArCamera* camera = camera_.get()) camera->SetEnabled(enabled);
}

bool SimArKit::cameraBehaviourEnabled() const {
  ArCamera* camera = camera_.get();
  return camera && camera->enabled();
}

void SimArKit::Init() {
  ++initCount_;
  if (started_) return;
  if (!tracker_) {
    tracker_ = std::make_unique<SimObjectTracker>([this]() -> Scene* {
      ArCamera* camera = camera_.get();
      return camera ? camera->object()->scene() : nullptr;
    });
  }
  started_ = true;
  // A callback may register or remove callbacks; the ones present now are called.
  auto callbacks = startedCallbacks_;
  for (auto& [id, callback] : callbacks)
    if (startedCallbacks_.count(id)) callback();
}

int SimArKit::RegisterStartedCallback(std::function<void()> callback) {
  if (!callback) return 0;
  const int id = nextCallbackId_++;
  startedCallbacks_[id] = callback;
  if (started_) callback();
  return id;
}

void SimArKit::UnregisterStartedCallback(int id) { startedCallbacks_.erase(id); }

std::vector<Trackable*> SimArKit::GetTrackables() const {
  return tracker_ ? tracker_->Trackables() : std::vector<Trackable*>{};
}

SimArKit::Report SimArKit::ReportStatus(const std::string& name, int status) {
  Trackable* found = nullptr;
  for (Trackable* t : GetTrackables())
    if (t->targetName() == name) {
      found = t;
      break;
    }
  if (!found) return Report::UnknownTarget;
  if (!tracker_->IsActive()) return Report::TrackerStopped;
  if (Recognised(status)) {
    Vector3 position{0, 0, kTargetDistance};
    Quaternion rotation = Quaternion::Euler(-90, 0, 0);
    if (ArCamera* camera = camera_.get()) {
      const Transform& c = camera->object()->transform();
      position = c.TransformPoint(position);
      rotation = c.rotation() * rotation;
    }
    SetWorldPose(*found->object(), position, rotation, found->size().x);
  }
  found->SetStatus(static_cast<TrackableStatus>(status));
  return Report::Delivered;
}

const std::vector<std::string>& SimArKit::trackerHistory() const {
  static const std::vector<std::string> none;
  return tracker_ ? tracker_->history() : none;
}

void SimArKit::Reset() {
  delayedInitialization_ = true;
  started_ = false;
  initCount_ = 0;
  startedCallbacks_.clear();
  camera_.reset();
  plane_.reset();
  tracker_.reset();
}

}  // namespace arbook
