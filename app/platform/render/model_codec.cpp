/*
 * Forwards loading to the registered codec and keeps successful results in a map.
 */
#include "platform/render/model_codec.h"

#include <map>

#include "platform/engine/service.h"

namespace arbook {

ModelPtr LoadModelFile(const std::string& path, std::string& error) {
  ModelCodec* codec = Service<ModelCodec>::Get();
  if (!codec) {
    error = "no model codec installed";
    return nullptr;
  }
  return codec->LoadFile(path, error);
}

ModelPtr LoadModelShared(const std::string& path, std::string& error) {
  // Main thread only, like every caller of the engine.
  static std::map<std::string, ModelPtr> loaded;
  // A hit leaves error untouched, so success shows in the pointer. Keys are the path text as
  // given: two spellings of one file load twice.
  if (auto it = loaded.find(path); it != loaded.end()) return it->second;
  ModelPtr m = LoadModelFile(path, error);
  if (m) loaded[path] = m;
  return m;
}

}  // namespace arbook
