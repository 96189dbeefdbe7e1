#pragma once
// The real camera and AR kit of a host whose options name a camera source: the source as the
// camera-frames service and the OpenCV kit as the AR kit, its hand-over run at the start of
// every frame, for as long as this object lives. Without a source the sim kit stays.
#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/services/settings.h"

namespace arbook {

namespace opencv {
class CameraSource;
class OpenCvArKit;
}  // namespace opencv
class ArKit;
class CameraFrames;

class HostCamera {
 public:
  HostCamera();
  ~HostCamera();
  HostCamera(const HostCamera&) = delete;
  HostCamera& operator=(const HostCamera&) = delete;

  // Opens the source; false with a message when it cannot be. The settings' camera intrinsics
  // are fitted to the source's picture size when they describe a picture of another shape, so
  // that the 3D camera and the recognizer agree.
  bool Open(const std::string& source, Settings& settings, std::string& error);
  // The source and the kit in their services and the kit's hook in an engine, until the
  // installation ends (before the engine does); nothing when no source is open.
  class Installation {
   public:
    ~Installation();
    Installation(const Installation&) = delete;
    Installation& operator=(const Installation&) = delete;

   private:
    friend class HostCamera;
    Installation(HostCamera& camera, Engine& engine);
    HostCamera& camera_;
    Engine* engine_ = nullptr;
    CameraFrames* previousFrames_ = nullptr;
    ArKit* previousKit_ = nullptr;
  };
  Installation Install(Engine& engine) { return Installation(*this, engine); }

 private:
  std::unique_ptr<opencv::CameraSource> source_;
  std::unique_ptr<opencv::OpenCvArKit> kit_;
};

}  // namespace arbook
