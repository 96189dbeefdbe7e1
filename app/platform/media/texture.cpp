/*
 * Holds a picture as an array of 8-bit RGBA pixels, with counters for uploads and commits.
 * SetPixels32 writes pixels and leaves the revision alone until Apply is called, whereas Adopt and
 * SwapPixels32 exchange whole buffers and commit at once. Create and Adopt return null for bad
 * sizes; the constructors check nothing.
 */
#include "platform/media/texture.h"

#include <algorithm>

namespace arbook {

namespace {
constexpr long long kMaxPixels = 16384LL * 16384LL;
}

std::shared_ptr<Texture2D> Texture2D::Create(int width, int height, TextureFormat format, bool) {
  // The product is taken in 64 bits, since 65536 x 65536 would overflow an int before the limit
  // could refuse it.
  if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > kMaxPixels) return nullptr;
  if (!SupportsFormat(format)) return nullptr;
  return std::make_shared<Texture2D>(width, height, format);
}

std::shared_ptr<Texture2D> Texture2D::Adopt(int width, int height, std::vector<Color32>& pixels) {
  if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > kMaxPixels) return nullptr;
  if (pixels.size() != static_cast<size_t>(width) * height) return nullptr;
  // A one-pixel texture grows its buffer by taking the pixels instead of filling a new one.
  auto texture = std::make_shared<Texture2D>(1, 1, TextureFormat::RGBA32);
  texture->width_ = width;
  texture->height_ = height;
  texture->pixels_.swap(pixels);
  // The swap left the caller holding the one-pixel buffer; clearing it hands back an empty vector.
  pixels.clear();
  ++texture->uploadCount_;
  texture->Apply();
  return texture;
}

// The renderer keeps every texture as 8-bit RGBA, so the packed 16-bit format is the one it
// cannot honour exactly and does not claim.
bool Texture2D::SupportsFormat(TextureFormat format) { return format != TextureFormat::RGBA4444; }

Texture2D::Texture2D(int width, int height, TextureFormat format)
    : Texture2D(width, height, format, Color32{205, 205, 205, 255}) {}

Texture2D::Texture2D(int width, int height, TextureFormat format, Color32 fill)
    : width_(width), height_(height), format_(format), pixels_(static_cast<size_t>(width) * height, fill) {}

void Texture2D::SetPixels32(std::span<const Color32> pixels) {
  ++uploadCount_;
  // A short span replaces only the first pixels, from row 0 on, and a long one is cut; neither is
  // refused.
  const size_t n = std::min(pixels.size(), pixels_.size());
  std::copy_n(pixels.begin(), n, pixels_.begin());
}

void Texture2D::SetPixels32(int x, int y, int w, int h, std::span<const Color32> pixels) {
  ++uploadCount_;
  if (w <= 0 || h <= 0 || pixels.size() < static_cast<size_t>(w) * h) return;
  const int x0 = std::max(x, 0), x1 = std::min(x + w, width_);
  const int y0 = std::max(y, 0), y1 = std::min(y + h, height_);
  for (int row = y0; row < y1; ++row) {
    if (x1 <= x0) break;
    // Skips the source rows and columns that fall outside the texture. With x = -2, w = 5 and a
    // texture 4 wide, x0 is 0 and x1 is 3, so each row copies 3 pixels from source column 2 on.
    const Color32* src = pixels.data() + static_cast<size_t>(row - y) * w + (x0 - x);
    std::copy(src, src + (x1 - x0), pixels_.begin() + static_cast<size_t>(row) * width_ + x0);
  }
}

bool Texture2D::SwapPixels32(std::vector<Color32>& pixels) {
  if (pixels.size() != pixels_.size()) return false;
  ++uploadCount_;
  pixels_.swap(pixels);
  Apply();
  return true;
}

void Texture2D::Apply() {
  ++applyCount_;
  ++revision_;
}

std::vector<Color> Texture2D::GetPixels() const {
  std::vector<Color> out;
  out.reserve(pixels_.size());
  for (auto c : pixels_) out.push_back(Color::From32(c));
  return out;
}

Color32 Texture2D::GetPixel32(int x, int y) const {
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

}  // namespace arbook
