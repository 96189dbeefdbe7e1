#pragma once
// SkinnedMeshRenderer: draws a mesh bent by a skeleton (the animated characters).
#include "platform/render/renderer.h"

namespace arbook {

class SkinnedMeshRenderer : public Renderer {
 public:
  const char* Kind() const override { return "SkinnedMeshRenderer"; }
};

}  // namespace arbook
