#pragma once
// The OpenCV AR kit (implements ArKit): image targets recognised in the pictures of the
// installed camera (Service<CameraFrames>) on a worker thread; the kit's frame hook, which the
// host adds to the engine at the start of every frame, hands pictures over and reports
// statuses and poses between frames, never waiting for recognition. Initialises at once; the
// camera picture is shown by the background plane the camera-background drawing looks for.
#include <functional>
#include <map>
#include <memory>

#include "platform/backends/opencv/opencv_object_tracker.h"
#include "platform/engine/engine.h"
#include "platform/engine/handle.h"
#include "platform/services/ar_camera.h"
#include "platform/services/ar_kit_base.h"

namespace arbook::opencv {

class OpenCvArKit : public ArKitBase, public FrameHook {
 public:
  explicit OpenCvArKit(PipelineOptions options = {}) : options_(options) {}
  ~OpenCvArKit() override;

  void Init() override;
  ObjectTracker* GetObjectTracker() override { return tracker_.get(); }
  std::vector<Trackable*> GetTrackables() const override;
  CameraViewMeasure ViewMeasure() const override { return tracker_ ? tracker_->viewMeasure() : CameraViewMeasure{}; }

  // The frame hook: runs the tracker's hand-over (FramePhase::PollDevices).
  void Run() override;

  // How often the frame loop wakes for a camera picture while tracking (the camera's own
  // pictures come at most this often from the sources we open).
  static constexpr float kCameraFrameSeconds = 1.0f / 30;

 private:
  PipelineOptions options_;
  std::unique_ptr<OpenCvObjectTracker> tracker_;
};

}  // namespace arbook::opencv
