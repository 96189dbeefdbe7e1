#include "platform/render/model_codec.h"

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

}  // namespace arbook
