/*
 * Scripted statuses become target poses and status changes here. Init makes the tracker on which
 * the other calls depend; until then there are no targets, so a report returns UnknownTarget
 * rather than TrackerStopped.
 */
#include "platform/backends/sim/sim_ar_kit.h"

#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/services/trackable.h"

namespace arbook {

namespace {

bool Recognised(int status) { return status >= 2 && status <= 4; }

}  // namespace

void SimArKit::Init() {
  ++initCount_;
  if (isStarted()) return;
  // The scene is looked up when the tracker asks, not now.
  if (!tracker_) tracker_ = std::make_unique<SimObjectTracker>([this] { return CameraScene(); });
  ReportStarted();
}

std::vector<Trackable*> SimArKit::GetTrackables() const {
  return tracker_ ? tracker_->Trackables() : std::vector<Trackable*>{};
}

SimArKit::Report SimArKit::ReportStatus(const std::string& name, int status, View view) {
  Trackable* found = nullptr;
  for (Trackable* t : GetTrackables())
    if (t->targetName() == name) {
      found = t;
      break;
    }
  if (!found) return Report::UnknownTarget;
  if (!tracker_->IsActive()) return Report::TrackerStopped;
  if (Recognised(status)) {
    Vector3 position{0, 0, view.distance};
    // In camera space: tilt 0 gives -90 degrees about x, tilt 30 gives -60. Without a camera these
    // values serve as the world pose.
    Quaternion rotation = Quaternion::Euler(-90 + view.tiltDegrees, 0, 0);
    if (ArCamera* camera = this->camera()) {
      const Transform& c = camera->object()->transform();
      position = c.TransformPoint(position);
      rotation = c.rotation() * rotation;
    }
    // Placed before SetStatus, so anything the status change triggers finds the new pose.
    PlaceTarget(*found->object(), position, rotation, found->size().x);
  }
  found->SetStatus(static_cast<TrackableStatus>(status));
  return Report::Delivered;
}

const std::vector<std::string>& SimArKit::trackerHistory() const {
  static const std::vector<std::string> none;
  // This reference dangles after Reset, which destroys the tracker.
  return tracker_ ? tracker_->history() : none;
}

void SimArKit::Reset() {
  ResetBase();
  initCount_ = 0;
  viewMeasure_ = {};
  tracker_.reset();
}

}  // namespace arbook
