#include "content/texture_send.h"

#include "core/data.h"
#include "platform/engine/engine.h"

namespace arbook {

TextureSend* TextureSend::Create(std::shared_ptr<AssetBundle> bundle) {
  Object* obj = Object::Create("colorTemp");
  auto* send = obj->AddComponent<TextureSend>();
  send->bundle = std::move(bundle);
  Engine::Current()->scenes().DontDestroyOnLoad(obj);
  return send;
}

std::vector<std::string> TextureSend::PictureNames(const std::vector<std::string>& assetPaths) {
  std::vector<std::string> names;
  for (const std::string& path : assetPaths) {
    if (path.find("thumb_") != std::string::npos) continue;
    std::string name = path;
    if (auto slash = name.rfind('/'); slash != std::string::npos) name.erase(0, slash + 1);
    // Every occurrence goes, as the pictures' names never hold ".png" themselves.
    for (auto at = name.find(".png"); at != std::string::npos; at = name.find(".png")) name.erase(at, 4);
    names.push_back(std::move(name));
  }
  return names;
}

void TextureSend::OnFrame() {
  if (Data::data()) Destroy(object());
}

void TextureSend::OnDestroy() {
  // Only a hand-over into a live registry; at shutdown of the start-up scene there is none.
  Data* data = Data::data();
  if (!data) return;
  std::vector<std::string> names = bundle ? PictureNames(bundle->GetAllAssetNames()) : std::vector<std::string>{};
  data->i_ColorBundle = bundle;
  data->v_TexLength = static_cast<int>(names.size());
  data->v_TexNames = std::move(names);
}

}  // namespace arbook
