#pragma once
// A picture texture: the CPU-side pixels the renderer shows. Uploads write the pixels; Apply()
// commits them, which bumps the revision a renderer watches to re-upload to the GPU.
// Rows count from the bottom, x to the right.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/color.h"

namespace arbook {

enum class TextureFormat { ARGB32, RGBA4444, RGBA32, RGBAFloat };

class Texture2D {
 public:
  // Fails (returns null) for a size that is not positive or too large to allocate.
  static std::shared_ptr<Texture2D> Create(int width, int height,
                                           TextureFormat format = TextureFormat::RGBA32,
                                           bool mipChain = false);
  // An RGBA32 texture that takes `pixels` (width*height of them, row 0 at the bottom) as its
  // picture without copying them, counted as one upload and committed; null, with `pixels`
  // left as they were, for a bad size or count.
  static std::shared_ptr<Texture2D> Adopt(int width, int height, std::vector<Color32>& pixels);
  // Whether the device can create textures of this format.
  static bool SupportsFormat(TextureFormat format);

  int width() const { return width_; }
  int height() const { return height_; }
  TextureFormat format() const { return format_; }
  std::string name;

  // Whole picture: width*height RGBA pixels, row 0 at the bottom.
  void SetPixels32(std::span<const Color32> pixels);
  // A rectangle: w*h pixels placed with their lower-left corner at (x, y). Parts outside the
  // texture are ignored.
  void SetPixels32(int x, int y, int w, int h, std::span<const Color32> pixels);
  void Apply();
  // Takes `pixels` (width*height of them, row 0 at the bottom) as the whole picture and hands
  // the previous ones back in it, so a producer can reuse its buffers; commits like Apply.
  // False, with nothing changed, when the count is wrong.
  bool SwapPixels32(std::vector<Color32>& pixels);

  std::span<const Color32> GetPixels32() const { return pixels_; }
  std::vector<Color> GetPixels() const;
  Color32 GetPixel32(int x, int y) const;

  // Counts of uploads and commits since creation; they let tests see what was uploaded.
  int applyCount() const { return applyCount_; }
  int uploadCount() const { return uploadCount_; }

  // Bumped on every commit so a renderer can tell when to re-upload to the GPU.
  std::uint64_t revision() const { return revision_; }

  Texture2D(int width, int height, TextureFormat format);
  virtual ~Texture2D() = default;

 protected:
  Texture2D(int width, int height, TextureFormat format, Color32 fill);
  std::vector<Color32>& pixels() { return pixels_; }

 private:
  int width_, height_;
  TextureFormat format_;
  std::vector<Color32> pixels_;
  int applyCount_ = 0;
  int uploadCount_ = 0;
  std::uint64_t revision_ = 0;
};

using TexturePtr = std::shared_ptr<Texture2D>;

}  // namespace arbook
