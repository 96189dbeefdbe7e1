#pragma once
// The sim AR kit: initialises at once, loads target lists from the app's assets, and takes the
// status of each target from the script (the driver's `target NAME STATUS`) or a test. A
// report counts only while the object tracker runs; a recognised target is placed half a metre
// in front of the AR camera, facing it (or tilted back, as a book lying on a table is seen),
// scaled by its printed width.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/backends/sim/sim_object_tracker.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/services/ar_camera.h"
#include "platform/services/ar_kit_base.h"

namespace arbook {

class SimArKit : public ArKitBase {
 public:
  void Init() override;
  ObjectTracker* GetObjectTracker() override { return tracker_.get(); }
  std::vector<Trackable*> GetTrackables() const override;

  // ---- driving the sim ----
  enum class Report { Delivered, TrackerStopped, UnknownTarget };
  static constexpr float kTargetDistance = 0.5f;
  // How a recognised page is seen: its centre `distance` metres straight ahead, its top edge
  // turned away from the camera by `tiltDegrees` (0: the page faces the camera, and what
  // stands on it points at the lens).
  struct View {
    float tiltDegrees = 0;
    float distance = kTargetDistance;
  };
  // The kit sees target `name` (as the data set spells it) in `status`; statuses outside 0..4
  // are passed on as they are.
  Report ReportStatus(const std::string& name, int status, View view);
  Report ReportStatus(const std::string& name, int status) { return ReportStatus(name, status, View()); }
  // What the kit reports it measured in the camera picture, as a test or script sets it.
  void SetViewMeasure(const CameraViewMeasure& measure) { viewMeasure_ = measure; }
  CameraViewMeasure ViewMeasure() const override { return viewMeasure_; }
  // Forgets everything, as at process start.
  void Reset();

  // ---- observations ----
  int initCount() const { return initCount_; }
  // Starts and stops of the tracker since the last Reset.
  const std::vector<std::string>& trackerHistory() const;

 private:
  int initCount_ = 0;
  CameraViewMeasure viewMeasure_;
  std::unique_ptr<SimObjectTracker> tracker_;
};

}  // namespace arbook
