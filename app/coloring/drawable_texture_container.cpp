#include "coloring/drawable_texture_container.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "coloring/fill_algorithm.h"
#include "coloring/gray_value.h"
#include "coloring/integral_image.h"

namespace arbook {

namespace {

constexpr int kBradleyRadius = 20;  // a 41 x 41 window
constexpr float kBradleyFactor = 0.85f;

std::int32_t Saturate(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Whether (r + g + b) / 765, in float, exceeds the ratio, for every possible sum: one lookup
// per pixel instead of a division.
std::array<bool, 766> WhiteBySum(float ratio) {
  std::array<bool, 766> white{};
  for (int sum = 0; sum <= 765; ++sum) white[sum] = static_cast<float>(sum) / 765.0f > ratio;
  return white;
}

}  // namespace

// ---- Creation and conversion to black and white -----------------------------------------

std::optional<TextureFormat> DrawableTextureContainer::TextureFormatUsed(FormatSupport supports) {
  for (TextureFormat f : {TextureFormat::ARGB32, TextureFormat::RGBA4444, TextureFormat::RGBA32,
                          TextureFormat::RGBAFloat}) {
    if (supports(f)) return f;
  }
  return std::nullopt;
}

DrawableTextureContainer::Created DrawableTextureContainer::Build(const PictureSource& source,
                                                                  FormatSupport supports) {
  Created out;
  if (source.width <= 0 || source.height <= 0 ||
      source.pixels.size() != static_cast<std::size_t>(source.width) * static_cast<std::size_t>(source.height)) {
    out.error = "The picture has no pixels or its size does not match them.";
    return out;
  }
  const std::optional<TextureFormat> format = TextureFormatUsed(supports);
  if (!format) {
    out.error = kNoTextureFormatMessage;
    return out;
  }
  TexturePtr texture = Texture2D::Create(source.width, source.height, *format, false);
  if (!texture) {
    out.error = "Unable to create a texture of the picture's size and format.";
    return out;
  }
  texture->SetPixels32(source.pixels);
  texture->Apply();

  std::unique_ptr<DrawableTextureContainer> c(new DrawableTextureContainer());
  c->width = source.width;
  c->height = source.height;
  c->texture = std::move(texture);
  c->pixels.assign(source.pixels.begin(), source.pixels.end());
  c->offsetTable.resize(static_cast<std::size_t>(c->height));
  for (int y = 0; y < c->height; ++y) c->offsetTable[y] = y * c->width;
  out.container = std::move(c);
  return out;
}

DrawableTextureContainer::Created DrawableTextureContainer::Create(const PictureSource& source,
                                                                   bool convertToPureBW,
                                                                   bool doBradleyTreshold,
                                                                   FormatSupport supports) {
  Created out = Build(source, supports);
  if (out.container && convertToPureBW) {
    if (doBradleyTreshold) {
      out.container->BradleyLocalTreshold();
    } else {
      out.container->ConvertToPureBW(0.5f);
    }
  }
  return out;
}

DrawableTextureContainer::Created DrawableTextureContainer::Create(const PictureSource& source,
                                                                   float percent,
                                                                   FormatSupport supports) {
  Created out = Build(source, supports);
  if (out.container) out.container->ConvertToPureBW(percent);
  return out;
}

void DrawableTextureContainer::UploadAll() {
  texture->SetPixels32(pixels);
  texture->Apply();
}

void DrawableTextureContainer::ConvertToPureBW(float ratio) {
  const std::array<bool, 766> white = WhiteBySum(ratio);
  for (Rgba32& p : pixels) p = white[p.r + p.g + p.b] ? WHITE : BLACK;
  UploadAll();
}

void DrawableTextureContainer::ConvertPixelToPureBW(int x, int y, float ratio) {
  if (!Contains(x, y)) return;
  Rgba32& p = pixels[offsetTable[y] + x];
  p = static_cast<float>(p.r + p.g + p.b) / 765.0f > ratio ? WHITE : BLACK;
}

float DrawableTextureContainer::getGrayFloat(int x, int y) const {
  const std::int64_t index = static_cast<std::int64_t>(width) * y + x;
  if (index < 0 || index >= static_cast<std::int64_t>(pixels.size())) return 0.0f;
  return GrayFloat(pixels[static_cast<std::size_t>(index)]);
}

void DrawableTextureContainer::BradleyLocalTreshold() {
  if (pixels.empty()) return;
  const IntegralImage table(*this);
  const GrayTerms& gray = GrayTerms::Get();
  std::vector<float> grey(static_cast<std::size_t>(width));
  std::vector<std::uint32_t> out(static_cast<std::size_t>(width));
  std::uint32_t whiteBits, blackBits;
  std::memcpy(&whiteBits, &WHITE, 4);
  std::memcpy(&blackBits, &BLACK, 4);

  // Each result depends only on the table and on the pixel's own grey value, so rows can be
  // done in memory order; the table was built before any pixel changed.
  const int innerFirst = kBradleyRadius, innerLast = width - 1 - kBradleyRadius;
  for (int y = 0; y < height; ++y) {
    const int y1 = std::max(y - kBradleyRadius, 0), y2 = std::min(y + kBradleyRadius, height - 1);
    const float* top = table.Row(y2 + 1);
    const float* bottom = table.Row(y1);
    const int rows = y2 + 1 - y1;
    Rgba32* row = pixels.data() + offsetTable[y];
    for (int x = 0; x < width; ++x) grey[x] = gray.Of(row[x]);

    auto edge = [&](int x) {
      const int x1 = std::max(x - kBradleyRadius, 0), x2 = std::min(x + kBradleyRadius, width - 1);
      const float sum = top[x2 + 1] + bottom[x1] - top[x1] - bottom[x2 + 1];
      const float mean = static_cast<float>(static_cast<double>(sum) / ((x2 + 1 - x1) * rows));
      out[x] = grey[x] > kBradleyFactor * mean ? whiteBits : blackBits;
    };
    if (innerFirst > innerLast) {
      for (int x = 0; x < width; ++x) edge(x);
    } else {
      for (int x = 0; x < innerFirst; ++x) edge(x);
      // A float division gives the same bits as the double division rounded to float: double
      // carries more than twice float's precision, so the second rounding cannot differ.
      const float count = static_cast<float>((2 * kBradleyRadius + 1) * rows);
      const float* a = top + innerFirst + kBradleyRadius + 1;
      const float* b = bottom + innerFirst - kBradleyRadius;
      const float* c = top + innerFirst - kBradleyRadius;
      const float* d = bottom + innerFirst + kBradleyRadius + 1;
      const float* g = grey.data() + innerFirst;
      std::uint32_t* o = out.data() + innerFirst;
      const int n = innerLast + 1 - innerFirst;
      for (int i = 0; i < n; ++i) {
        const float mean = (a[i] + b[i] - c[i] - d[i]) / count;
        o[i] = g[i] > kBradleyFactor * mean ? whiteBits : blackBits;
      }
      for (int x = innerLast + 1; x < width; ++x) edge(x);
    }
    std::memcpy(static_cast<void*>(row), out.data(), out.size() * sizeof(std::uint32_t));
  }
  UploadAll();
}

// ---- The paint bucket and its history ---------------------------------------------------

bool DrawableTextureContainer::PaintBucketTool(int x, int y, Rgba32 color) {
  return FillAlgorithm::fillImageWithContainer(x, y, *this, color, false);
}

bool DrawableTextureContainer::PaintBucketToolWithHistory(int x, int y, Rgba32 color) {
  if (!Contains(x, y)) return false;
  while (static_cast<int>(history.size()) > currentIndexForHistory + 1) history.pop_back();
  history.push_back(Stroke{GetPrevColor(x, y), color, x, y});
  ++currentIndexForHistory;
  if (currentIndexForHistory >= HISTORY_CAPACITY) {
    history.erase(history.begin());
    --currentIndexForHistory;
  }
  return PaintBucketTool(x, y, color);
}

void DrawableTextureContainer::Undo(const std::function<void()>& unable) {
  if (currentIndexForHistory < 0) {
    if (unable) unable();
    return;
  }
  const Stroke stroke = history[currentIndexForHistory];
  PaintBucketTool(stroke.x, stroke.y, stroke.prevColor);
  --currentIndexForHistory;
}

void DrawableTextureContainer::Redo(const std::function<void()>& unable) {
  if (currentIndexForHistory < static_cast<int>(history.size()) - 1) {
    ++currentIndexForHistory;
    const Stroke stroke = history[currentIndexForHistory];
    PaintBucketTool(stroke.x, stroke.y, stroke.currColor);
  } else if (unable) {
    unable();
  }
}

Rgba32 DrawableTextureContainer::GetPrevColor(int x, int y) const {
  if (!Contains(x, y)) return Rgba32{};
  return pixels[offsetTable[y] + x];
}

// ---- Dirty rectangle and upload ---------------------------------------------------------

void DrawableTextureContainer::addDirtyZone(int x, int y, int w, int h) {
  isDirty = true;
  if (dirtyArea.width == 0) {
    dirtyArea = TextureRegion(x, y, w, h, width, height);
    return;
  }
  const std::int64_t left = std::min<std::int64_t>(x, dirtyArea.x);
  const std::int64_t bottom = std::min<std::int64_t>(y, dirtyArea.y);
  const std::int64_t right = std::max<std::int64_t>(std::int64_t{x} + w, std::int64_t{dirtyArea.x} + dirtyArea.width);
  const std::int64_t top = std::max<std::int64_t>(std::int64_t{y} + h, std::int64_t{dirtyArea.y} + dirtyArea.height);
  dirtyArea = TextureRegion(Saturate(left), Saturate(bottom), Saturate(right - left),
                            Saturate(top - bottom), width, height);
}

void DrawableTextureContainer::MarkFullAsDirty() { addDirtyZone(0, 0, width, height); }

std::vector<Rgba32> DrawableTextureContainer::getDirtyAreaAsColorArray() const {
  const TextureRegion& a = dirtyArea;
  if (a.width <= 0 || a.height <= 0) return {};
  std::vector<Rgba32> out(static_cast<std::size_t>(a.width) * static_cast<std::size_t>(a.height));
  // The region's far edges are not clamped, so only its part inside the picture is copied.
  const int columns = std::clamp(width - a.x, 0, a.width);
  const int rows = std::clamp(height - a.y, 0, a.height);
  for (int j = 0; j < rows; ++j) {
    const Rgba32* src = pixels.data() + offsetTable[a.y + j] + a.x;
    std::copy(src, src + columns, out.begin() + static_cast<std::ptrdiff_t>(j) * a.width);
  }
  return out;
}

TexturePtr DrawableTextureContainer::getTexture() {
  if (!isDirty) return texture;
  const TextureRegion& a = dirtyArea;
  if (a.width >= 1) {
    if (a == TextureRegion(0, 0, width, height, width, height)) {
      // A fill marks the whole picture: upload the buffer itself rather than a copy of it.
      texture->SetPixels32(pixels);
    } else {
      const std::vector<Rgba32> area = getDirtyAreaAsColorArray();
      texture->SetPixels32(a.x, a.y, a.width, a.height, area);
    }
    texture->Apply();
    isDirty = false;
    dirtyArea = TextureRegion();
  } else {
    isDirty = false;
    UploadAll();
  }
  return texture;
}

}  // namespace arbook
