#pragma once
// Loading 3D models: glTF 2.0 files (binary .glb, or .gltf with its buffers beside it or
// embedded) become a Model in the engine's space. The work is done by a model codec backend
// that hosts/common installs (platform/backends/gltf/gltf_model_codec.h).
#include <cstdint>
#include <span>
#include <string>

#include "platform/render/model.h"

namespace arbook {

class ModelCodec {
 public:
  static constexpr const char* kServiceName = "model codec";
  virtual ~ModelCodec() = default;
  // The model in the file at path; null with a reason in `error` for a file that is missing,
  // malformed, or refers to data outside itself that it does not have.
  virtual ModelPtr LoadFile(const std::string& path, std::string& error) = 0;
  // The model in the bytes of a .glb file.
  virtual ModelPtr DecodeGlb(std::span<const std::uint8_t> bytes, const std::string& name, std::string& error) = 0;
};

// Through the installed codec; null with an error when none is installed.
ModelPtr LoadModelFile(const std::string& path, std::string& error);
// The same, loaded once per path for the process (models are read-only and shared); a failed
// load is not kept, so a later call tries again.
ModelPtr LoadModelShared(const std::string& path, std::string& error);

}  // namespace arbook
