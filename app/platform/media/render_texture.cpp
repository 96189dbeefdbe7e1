/*
 * Keeps a depth value per pixel beside the inherited colours, and one shared slot naming the
 * active target. Colours live in the base class and are committed after a clear, while depth stays
 * in this class. SetActive fills the slot, active() reads it back, and ClearActive clears the
 * target found there, if one is still alive.
 */
#include "platform/media/render_texture.h"

#include <algorithm>

namespace arbook {

namespace {
constexpr long long kMaxPixels = 16384LL * 16384LL;

// Held weakly, so that a target nobody keeps is not kept alive by having been active.
std::weak_ptr<RenderTexture>& ActiveSlot() {
  static std::weak_ptr<RenderTexture> slot;
  return slot;
}
}  // namespace

std::shared_ptr<RenderTexture> RenderTexture::Create(int width, int height, int depthBits) {
  if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > kMaxPixels || depthBits < 0) return nullptr;
  return std::make_shared<RenderTexture>(width, height, depthBits);
}

// depthBits only decides whether the buffer exists: 16 and 24 both give one float per pixel, and 0
// leaves it empty, which DepthAt answers with 1.
RenderTexture::RenderTexture(int width, int height, int depthBits)
    : Texture2D(width, height, TextureFormat::ARGB32, Color32{0, 0, 0, 0}),
      depthBits_(depthBits),
      depth_(depthBits > 0 ? static_cast<size_t>(width) * height : 0, 1.0f) {}

float RenderTexture::DepthAt(int x, int y) const {
  if (depth_.empty()) return 1.0f;
  x = std::clamp(x, 0, width() - 1);
  y = std::clamp(y, 0, height() - 1);
  return depth_[static_cast<size_t>(y) * width() + x];
}

void RenderTexture::Clear(bool clearDepth, bool clearColor, Color color, float depth) {
  if (clearDepth) std::fill(depth_.begin(), depth_.end(), std::clamp(depth, 0.0f, 1.0f));
  if (clearColor) {
    std::fill(pixels().begin(), pixels().end(), color.To32());
    Apply();
  }
}

std::shared_ptr<RenderTexture> RenderTexture::active() { return ActiveSlot().lock(); }

void RenderTexture::SetActive(const std::shared_ptr<RenderTexture>& target) { ActiveSlot() = target; }

void RenderTexture::ClearActive(bool clearDepth, bool clearColor, Color color, float depth) {
  if (auto target = active()) target->Clear(clearDepth, clearColor, color, depth);
}

}  // namespace arbook
