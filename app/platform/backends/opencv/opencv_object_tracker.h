#pragma once
// The OpenCV kit's object tracker: makes the target objects of the data sets it activates,
// feeds camera pictures to the recognition worker while it runs, and between frames moves each
// target object to the pose recognised and reports its status. Stopping it puts every target
// back to no pose without a report; after a start every target in view is found anew.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/backends/opencv/recognition_worker.h"
#include "platform/engine/handle.h"
#include "platform/services/object_tracker.h"
#include "platform/services/trackable.h"

namespace arbook {
class Object;
class Scene;
}  // namespace arbook

namespace arbook::opencv {

class OpenCvObjectTracker : public ObjectTracker {
 public:
  // Target objects become roots of the scene `targetScene` names, or of the active scene.
  OpenCvObjectTracker(std::function<Scene*()> targetScene, PipelineOptions options = {});
  ~OpenCvObjectTracker() override;

  std::shared_ptr<DataSet> CreateDataSet() override;
  bool ActivateDataSet(const std::shared_ptr<DataSet>& dataSet) override;
  bool Start() override;
  void Stop() override;
  bool IsActive() const override { return active_; }

  std::vector<Trackable*> Trackables() const;
  // Main thread, once a frame: the newest camera picture to the worker, the newest result to
  // the target objects, posed relative to `camera` (the AR camera's object; null: the origin).
  void Poll(Object* camera, double time);
  // What the worker measured in the newest picture it finished while the tracker ran.
  const CameraViewMeasure& viewMeasure() const { return measure_; }

 private:
  struct Target {
    Ref<Trackable> trackable;
    int imageWidth = 0, imageHeight = 0;
  };
  std::function<Scene*()> targetScene_;
  PipelineOptions options_;
  bool active_ = false;
  std::uint64_t generation_ = 1;
  std::uint64_t lastSerial_ = 0;
  std::vector<std::shared_ptr<DataSet>> activeSets_;
  std::vector<TargetFeatures> features_;  // of every active set, in target order
  std::vector<Target> targets_;
  CameraViewMeasure measure_;
  std::unique_ptr<RecognitionWorker> worker_;
};

}  // namespace arbook::opencv
