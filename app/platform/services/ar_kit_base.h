#pragma once
// What every AR kit does alike, so that the sim and the real kit differ only in how targets
// are seen: the delayed-initialisation switch, the camera component on arCam with its
// camera-background plane, the camera behaviour switch, and the started callbacks.
#include <functional>
#include <map>

#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/services/ar_camera.h"
#include "platform/services/ar_kit.h"

namespace arbook {

// Gives a recognised target's object its world pose; the printed width is its uniform scale.
inline void PlaceTarget(Object& target, Vector3 position, Quaternion rotation, float printedWidth) {
  Transform& t = target.transform();
  t.SetPosition(position);
  t.SetRotation(rotation);
  t.SetLocalScale({printedWidth, printedWidth, printedWidth});
}

class ArKitBase : public ArKit {
 public:
  void SetDelayedInitialization(bool delayed) override { delayedInitialization_ = delayed; }
  ArCamera* EnableCamera(Object& arCam) override;
  void SetCameraBehaviourEnabled(bool enabled) override;
  bool cameraBehaviourEnabled() const override;
  bool isStarted() const override { return started_; }
  int RegisterStartedCallback(std::function<void()> callback) override;
  void UnregisterStartedCallback(int id) override;
  Object* BackgroundPlane() const override { return plane_.get(); }

  bool delayedInitialization() const { return delayedInitialization_; }

 protected:
  // Marks the kit started and runs the callbacks registered now (a callback may register or
  // remove callbacks).
  void ReportStarted();
  // The camera component, null before EnableCamera or once arCam is gone.
  ArCamera* camera() const { return camera_.get(); }
  // The scene the camera is in, where a kit makes the targets' objects.
  Scene* CameraScene() const;
  // Back to the state at construction.
  void ResetBase();

 private:
  bool delayedInitialization_ = true;
  bool started_ = false;
  int nextCallbackId_ = 1;
  std::map<int, std::function<void()>> startedCallbacks_;
  Ref<ArCamera> camera_;
  Ref<Object> plane_;
};

}  // namespace arbook
