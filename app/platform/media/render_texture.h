#pragma once
// RenderTexture: a texture that drawing can target, with a depth buffer beside its colours.
// It starts transparent black at the far depth. One render target is active at a time (none:
// the screen); the CPU screen is drawn afresh every frame, so clearing it does nothing.
// Main thread only.
#include <memory>
#include <vector>

#include "platform/engine/color.h"
#include "platform/media/texture.h"

namespace arbook {

class RenderTexture : public Texture2D {
 public:
  // Null for a size that is not positive or too large; depthBits 0 gives no depth buffer.
  static std::shared_ptr<RenderTexture> Create(int width, int height, int depthBits = 24);

  int depthBits() const { return depthBits_; }
  // The depth at a pixel, 0 (near) to 1 (far); 1 without a depth buffer.
  float DepthAt(int x, int y) const;

  // Clears this texture: its colours to `color` and, with a depth buffer, its depth to `depth`.
  void Clear(bool clearDepth, bool clearColor, Color color, float depth = 1.0f);

  // The active render target; null when drawing goes to the screen (or the target is gone).
  static std::shared_ptr<RenderTexture> active();
  static void SetActive(const std::shared_ptr<RenderTexture>& target);
  // Clears the active render target as Clear does.
  static void ClearActive(bool clearDepth, bool clearColor, Color color, float depth = 1.0f);

  RenderTexture(int width, int height, int depthBits);

 private:
  int depthBits_;
  std::vector<float> depth_;
};

using RenderTexturePtr = std::shared_ptr<RenderTexture>;

}  // namespace arbook
