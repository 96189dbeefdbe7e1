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
#include "platform/services/ar_kit.h"

namespace arbook::opencv {

class OpenCvArKit : public ArKit, public FrameHook {
 public:
  explicit OpenCvArKit(PipelineOptions options = {}) : options_(options) {}
  ~OpenCvArKit() override;

  void SetDelayedInitialization(bool delayed) override { delayedInitialization_ = delayed; }
  ArCamera* EnableCamera(Object& arCam) override;
  void SetCameraBehaviourEnabled(bool enabled) override;
  bool cameraBehaviourEnabled() const override;
  void Init() override;
  bool isStarted() const override { return started_; }
  int RegisterStartedCallback(std::function<void()> callback) override;
  void UnregisterStartedCallback(int id) override;
  ObjectTracker* GetObjectTracker() override { return tracker_.get(); }
  std::vector<Trackable*> GetTrackables() const override;
  Object* BackgroundPlane() const override { return plane_.get(); }

  // The frame hook: runs the tracker's hand-over (FramePhase::PollDevices).
  void Run() override;

 private:
  PipelineOptions options_;
  bool delayedInitialization_ = true;
  bool started_ = false;
  int nextCallbackId_ = 1;
  std::map<int, std::function<void()>> startedCallbacks_;
  Ref<ArCamera> camera_;
  Ref<Object> plane_;
  std::unique_ptr<OpenCvObjectTracker> tracker_;
};

}  // namespace arbook::opencv
