#pragma once
// TextureSend: carries the colouring bundle from the start-up scene into the base scene. It
// lives on "colorTemp", which survives the scene change; in the first frame in which the
// registry exists it destroys itself and, on destruction, hands the bundle and its picture
// names to the registry.
#include <memory>
#include <string>
#include <vector>

#include "platform/services/asset_bundle.h"
#include "platform/engine/component.h"

namespace arbook {

class TextureSend : public Component {
 public:
  const char* Kind() const override { return "TextureSend"; }

  // "colorTemp" with a TextureSend holding `bundle` (which may be null), marked to survive
  // scene changes.
  static TextureSend* Create(std::shared_ptr<AssetBundle> bundle);

  // The picture names of a colouring bundle's asset paths, in bundle order: every path
  // without "thumb_", cut after its last '/' and without ".png".
  static std::vector<std::string> PictureNames(const std::vector<std::string>& assetPaths);

  std::shared_ptr<AssetBundle> bundle;

 protected:
  void OnFrame() override;
  void OnDestroy() override;
};

}  // namespace arbook
