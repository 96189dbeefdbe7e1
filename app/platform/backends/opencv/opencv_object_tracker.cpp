#include "platform/backends/opencv/opencv_object_tracker.h"

#include "platform/backends/opencv/opencv_data_set.h"
#include "platform/backends/opencv/target_pose.h"
#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/engine/scene.h"
#include "platform/engine/service.h"
#include "platform/services/application.h"
#include "platform/services/ar_kit_base.h"
#include "platform/services/settings.h"

namespace arbook::opencv {

OpenCvObjectTracker::OpenCvObjectTracker(std::function<Scene*()> targetScene, PipelineOptions options)
    : targetScene_(std::move(targetScene)), options_(options) {}

OpenCvObjectTracker::~OpenCvObjectTracker() = default;

std::shared_ptr<DataSet> OpenCvObjectTracker::CreateDataSet() {
  return std::make_shared<OpenCvDataSet>(Application::assetsPath());
}

// Returns false and changes nothing for a null pointer, another kind of data set, one not loaded,
// or one already active, whose targets would otherwise be created twice.
bool OpenCvObjectTracker::ActivateDataSet(const std::shared_ptr<DataSet>& dataSet) {
  auto* set = dynamic_cast<OpenCvDataSet*>(dataSet.get());
  if (!set || !set->loaded() || set->active) return false;
  set->active = true;
  activeSets_.push_back(dataSet);
  Scene* scene = targetScene_ ? targetScene_() : nullptr;
  for (size_t i = 0; i < set->targets().size(); ++i) {
    const ArTarget& target = set->targets()[i];
    // The engine's default name for a new object, which the app looks for.
    Object* obj = scene ? scene->CreateRoot("New Game Object") : Object::Create("New Game Object");
    auto* trackable = obj->AddComponent<Trackable>();
    trackable->SetTarget(target.name, target.size);
    // The set's targets and features are read with one index, so both lists must have the same
    // length and order.
    targets_.push_back({Ref<Trackable>(trackable), set->features()[i].imageWidth, set->features()[i].imageHeight});
    features_.push_back(set->features()[i]);
  }
  // One recognizer over every active target, so one search serves all data sets; a worker
  // whose results would no longer match the targets is replaced (its thread ends first).
  worker_.reset();
  worker_ = std::make_unique<RecognitionWorker>(std::make_shared<ImageTargetRecognizer>(features_), options_);
  ++generation_;
  return true;
}

bool OpenCvObjectTracker::Start() {
  if (!active_) {
    active_ = true;
    ++generation_;  // a fresh start: nothing of an earlier run carries over
    lastSerial_ = 0;
    // The camera's pictures are frames from now on; a host resting on an idle screen wakes for
    // the first of them (the kit asks for each later one while it polls).
    if (Engine* engine = Engine::Current()) engine->WantFrame();
  }
  return true;
}

void OpenCvObjectTracker::Stop() {
  if (!active_) return;
  active_ = false;
  ++generation_;
  measure_ = {};
  for (Target& t : targets_)
    if (Trackable* trackable = t.trackable.get()) trackable->ResetStatus();
}

std::vector<Trackable*> OpenCvObjectTracker::Trackables() const {
  std::vector<Trackable*> out;
  for (const Target& t : targets_)
    if (Trackable* trackable = t.trackable.get()) out.push_back(trackable);
  return out;
}

void OpenCvObjectTracker::Poll(Object* camera, double time) {
  if (!active_ || !worker_) return;
  if (CameraFrames* frames = Service<CameraFrames>::Get()) {
    std::shared_ptr<const CameraPicture> picture = frames->Latest(time);
    if (picture && picture->serial != lastSerial_) {
      lastSerial_ = picture->serial;
      worker_->Submit(std::move(picture), time, generation_);
    }
  }
  std::optional<RecognitionResult> result = worker_->TakeResult(generation_);
  if (!result || result->states.size() != targets_.size()) return;
  measure_ = result->measure;
  const CameraIntrinsics k = IntrinsicsForPicture(Settings::Current().cameraIntrinsics, result->width, result->height);
  for (size_t i = 0; i < targets_.size(); ++i) {
    Trackable* trackable = targets_[i].trackable.get();
    if (!trackable) continue;
    const TargetState& s = result->states[i];
    TrackableStatus status = static_cast<TrackableStatus>(s.status);
    if (status != TrackableStatus::NoPose) {
      CameraSpacePose pose;
      if (PoseFromHomography(s.homography, k, targets_[i].imageWidth, targets_[i].imageHeight, trackable->size().x,
                             pose)) {
        Vector3 position = pose.position;
        Quaternion rotation = pose.rotation;
        if (camera) {
          const Transform& c = camera->transform();
          position = c.position() + c.rotation() * position;
          rotation = c.rotation() * rotation;
        }
        PlaceTarget(*trackable->object(), position, rotation, trackable->size().x);
      } else if (trackable->status() == TrackableStatus::NoPose) {
        continue;  // no pose to show it at yet
      }
    }
    // A handler may destroy objects or stop the tracker; the rest of this result is then stale.
    trackable->SetStatus(status);
    if (!active_) return;
  }
}

}  // namespace arbook::opencv
