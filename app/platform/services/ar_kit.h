#pragma once
// ArKit: the AR image-target tracking kit as the app reaches it (Service<ArKit>). Everything
// here is called on the main thread, and the kit calls back on the main thread between frames:
// a kit that recognises targets in camera frames on a worker thread hands its results over in
// a frame hook of its own, which the host installs with the backend. The sim kit
// (backends/sim) takes statuses from the script.
//
// Start-up as the app does it: SetDelayedInitialization(false), EnableCamera(arCam), Init();
// later RegisterStartedCallback(...), then the object tracker's data sets.
#include <functional>
#include <vector>

#include "platform/services/camera_view_measure.h"
#include "platform/services/object_tracker.h"

namespace arbook {

class Object;
class ArCamera;
class Trackable;

class ArKit {
 public:
  static constexpr const char* kServiceName = "AR kit";
  virtual ~ArKit() = default;

  // With delayed initialisation the kit would wait for a later request of its own; switched
  // off, it initialises when Init() is called.
  virtual void SetDelayedInitialization(bool delayed) = 0;
  // The kit's camera component on arCam, added when missing, and switched on.
  virtual ArCamera* EnableCamera(Object& arCam) = 0;
  // Switches the camera behaviour off and on again; nothing happens before EnableCamera.
  virtual void SetCameraBehaviourEnabled(bool enabled) = 0;
  virtual bool cameraBehaviourEnabled() const = 0;
  // Starts the kit's initialisation; the kit reports through the started callbacks once it runs.
  virtual void Init() = 0;
  virtual bool isStarted() const = 0;
  // `callback` runs once the kit has started (at once when it already runs) and again at every
  // later start; the id removes it.
  virtual int RegisterStartedCallback(std::function<void()> callback) = 0;
  virtual void UnregisterStartedCallback(int id) = 0;

  // The tracker of image targets; null before Init().
  virtual ObjectTracker* GetObjectTracker() = 0;
  // Every live trackable of the active data sets, in the kit's order.
  virtual std::vector<Trackable*> GetTrackables() const = 0;
  // The scene object showing the camera picture behind the AR content; null before the
  // camera is enabled.
  virtual Object* BackgroundPlane() const = 0;
  // What the kit measured in its newest camera picture while the tracker ran; not valid when
  // it measures nothing.
  virtual CameraViewMeasure ViewMeasure() const { return {}; }
};

}  // namespace arbook
