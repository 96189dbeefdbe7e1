/*
 * Keeps the camera, its background plane and the started callbacks for the kits built on this
 * base. Callbacks registered before the start wait in a map until the start is reported; later
 * ones run at once as well.
 */
#include "platform/services/ar_kit_base.h"

#include "platform/services/ar_background_plane.h"

namespace arbook {

ArCamera* ArKitBase::EnableCamera(Object& arCam) {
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

void ArKitBase::SetCameraBehaviourEnabled(bool enabled) {
  if (ArCamera* cam = camera_.get()) cam->SetEnabled(enabled);
}

bool ArKitBase::cameraBehaviourEnabled() const {
  ArCamera* cam = camera_.get();
  return cam && cam->enabled();
}

int ArKitBase::RegisterStartedCallback(std::function<void()> callback) {
  if (!callback) return 0;
  const int id = nextCallbackId_++;
  // Stored first, and called through the parameter, so a callback that empties the map does not
  // destroy itself while running.
  startedCallbacks_[id] = callback;
  if (started_) callback();
  return id;
}

void ArKitBase::UnregisterStartedCallback(int id) { startedCallbacks_.erase(id); }

void ArKitBase::ReportStarted() {
  started_ = true;
  // Looping over a copy lets callbacks change the map; the look-up skips those removed meanwhile.
  auto callbacks = startedCallbacks_;
  for (auto& [id, callback] : callbacks)
    if (startedCallbacks_.count(id)) callback();
}

Scene* ArKitBase::CameraScene() const {
  ArCamera* cam = camera_.get();
  return cam ? cam->object()->scene() : nullptr;
}

void ArKitBase::ResetBase() {
  // The id counter is not rewound, so an old id cannot remove a newer callback.
  delayedInitialization_ = true;
  started_ = false;
  startedCallbacks_.clear();
  camera_.reset();
  plane_.reset();
}

}  // namespace arbook
