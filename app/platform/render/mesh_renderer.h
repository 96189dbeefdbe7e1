#pragma once
// MeshRenderer: draws a static mesh (a character's props, a page's 3D content).
#include "platform/render/renderer.h"

namespace arbook {

class MeshRenderer : public Renderer {
 public:
  const char* Kind() const override { return "MeshRenderer"; }
};

}  // namespace arbook
