#pragma once
// VideoSend: carries the video bundle loaded at start-up on "videoTemp" across the scene
// change. The base scene opens the bundle file again itself (VideoManager), so the carrier
// hands nothing over: it destroys itself in the first frame in which the registry exists.
#include <memory>

#include "platform/services/asset_bundle.h"
#include "platform/engine/component.h"

namespace arbook {

class VideoSend : public Component {
 public:
  const char* Kind() const override { return "VideoSend"; }

  // "videoTemp" with a VideoSend holding `bundle`, marked to survive scene changes.
  static VideoSend* Create(std::shared_ptr<AssetBundle> bundle);

  std::shared_ptr<AssetBundle> bundle;

 protected:
  void OnFrame() override;
};

}  // namespace arbook
