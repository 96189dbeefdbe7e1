#include "coloring/drawable_texture_container.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "coloring/fill_algorithm.h"
#include "coloring/gray_value.h"
#include "coloring/integral_image.h"

namespace arbook {

namespace {

constexpr int kBradleyRadius = 20;  // a 41 x 41 window
// Converted pixels go to the texture in bands of rows, each while it is still in the cache.
constexpr int kUploadBand = 32;
constexpr float kBradleyFactor = 0.85f;

std::int32_t Saturate(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// (r + g + b) / 765 in float only grows with the sum, so "exceeds the ratio" is "the sum is at
// least" the first sum that does; 766 when none does.
int FirstWhiteSum(float ratio) {
  int sum = 0;
  while (sum <= 765 && !(static_cast<float>(sum) / 765.0f > ratio)) ++sum;
  return sum;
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

void DrawableTextureContainer::UploadRows(int first, int end) {
  const std::size_t from = static_cast<std::size_t>(offsetTable[first]);
  const std::size_t count = static_cast<std::size_t>(end - first) * static_cast<std::size_t>(width);
  texture->SetPixels32(0, first, width, end - first, std::span<const Rgba32>(pixels).subspan(from, count));
}

void DrawableTextureContainer::ConvertToPureBW(float ratio) {
  typedef std::uint32_t U4 __attribute__((vector_size(16)));
  typedef std::int32_t I4 __attribute__((vector_size(16)));
  const std::int32_t firstWhite = FirstWhiteSum(ratio);
  std::uint32_t whiteBits, blackBits;
  std::memcpy(&whiteBits, &WHITE, 4);
  std::memcpy(&blackBits, &BLACK, 4);
  // r, g and b are the three bytes beside alpha, whatever the byte order.
  const std::uint32_t rgbShift = std::endian::native == std::endian::little ? 0 : 8;
  for (int first = 0; first < height; first += kUploadBand) {
    const int end = std::min(first + kUploadBand, height);
    auto* p = reinterpret_cast<unsigned char*>(pixels.data() + offsetTable[first]);
    const std::size_t n = static_cast<std::size_t>(end - first) * width;
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
      U4 v;
      std::memcpy(&v, p + 4 * i, sizeof v);
      const U4 c = v >> rgbShift;
      const I4 sum = reinterpret_cast<I4>((c & 0xFFu) + ((c >> 8) & 0xFFu) + ((c >> 16) & 0xFFu));
      const I4 white = sum >= firstWhite;
      const I4 bits = (white & static_cast<std::int32_t>(whiteBits)) | (~white & static_cast<std::int32_t>(blackBits));
      std::memcpy(p + 4 * i, &bits, sizeof bits);
    }
    for (; i < n; ++i) {
      Rgba32& q = pixels[offsetTable[first] + i];
      q = q.r + q.g + q.b >= firstWhite ? WHITE : BLACK;
    }
    UploadRows(first, end);
  }
  texture->Apply();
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
  // The summed-area table is made a few rows ahead of the row being decided and kept only as
  // far back as the window reaches: the same entries as an IntegralImage of the whole picture,
  // in a ring that stays in the cache. A pixel row is rewritten only after the last table row
  // that sums it has been made, and its grey values are kept from then.
  constexpr int kTableRing = 64, kGrayRing = 32;  // powers of two, above the reach of the window
  static_assert(2 * kBradleyRadius + 1 + IntegralImage::kRowsAtOnce <= kTableRing);
  static_assert(kBradleyRadius + 1 + IntegralImage::kRowsAtOnce <= kGrayRing);
  // Ring rows are padded by a cache line or more, so that rows side by side do not share cache
  // sets.
  const std::size_t stride = ((static_cast<std::size_t>(width) + 1 + 15) & ~std::size_t{15}) + 16;
  const std::size_t grayStride = ((static_cast<std::size_t>(width) + 15) & ~std::size_t{15}) + 16;
  // Kept between calls (under a megabyte for a 2048-wide picture) so that each conversion does
  // not pay for fresh pages.
  thread_local std::vector<float> tableRing, grayRing;
  tableRing.assign(stride * kTableRing, 0.0f);
  grayRing.resize(grayStride * kGrayRing);
  auto tableRow = [&](int t) { return tableRing.data() + static_cast<std::size_t>(t % kTableRing) * stride; };
  auto grayRow = [&](int r) { return grayRing.data() + static_cast<std::size_t>(r % kGrayRing) * grayStride; };

  std::uint32_t whiteBits, blackBits;
  std::memcpy(&whiteBits, &WHITE, 4);
  std::memcpy(&blackBits, &BLACK, 4);
  const int innerFirst = kBradleyRadius, innerLast = width - 1 - kBradleyRadius;
  int built = 0;  // table rows 0 .. built exist
  for (int y = 0; y < height; ++y) {
    const int y1 = std::max(y - kBradleyRadius, 0), y2 = std::min(y + kBradleyRadius, height - 1);
    while (built < y2 + 1) {
      const int count = std::min(IntegralImage::kRowsAtOnce, height - built);
      const float* grayRows[IntegralImage::kRowsAtOnce];
      float* tableRows[IntegralImage::kRowsAtOnce];
      for (int k = 0; k < count; ++k) {
        float* g = grayRow(built + k);
        GrayRow(pixels.data() + offsetTable[built + k], width, g);
        grayRows[k] = g;
        tableRows[k] = tableRow(built + k + 1);
      }
      IntegralImage::BuildRows(grayRows, count, width, tableRow(built), tableRows);
      built += count;
    }
    const float* top = tableRow(y2 + 1);
    const float* bottom = tableRow(y1);
    const float* grey = grayRow(y);
    const int rows = y2 + 1 - y1;
    // The row's own grey values are kept, so its pixels can be rewritten as they are decided.
    auto* out = reinterpret_cast<unsigned char*>(pixels.data() + offsetTable[y]);
    auto put = [out](int x, std::uint32_t bits) { std::memcpy(out + 4 * static_cast<std::size_t>(x), &bits, 4); };

    // Each result depends only on the table and on the pixel's own grey value.
    auto edge = [&](int x) {
      const int x1 = std::max(x - kBradleyRadius, 0), x2 = std::min(x + kBradleyRadius, width - 1);
      const float sum = top[x2 + 1] + bottom[x1] - top[x1] - bottom[x2 + 1];
      const float mean = static_cast<float>(static_cast<double>(sum) / ((x2 + 1 - x1) * rows));
      put(x, grey[x] > kBradleyFactor * mean ? whiteBits : blackBits);
    };
    if (innerFirst > innerLast) {
      for (int x = 0; x < width; ++x) edge(x);
    } else {
      for (int x = 0; x < innerFirst; ++x) edge(x);
      // Inside, the window is whole and its count fixed. A float division gives the same bits
      // as the double division rounded to float: double carries more than twice float's
      // precision, so the second rounding cannot differ.
      const float count = static_cast<float>((2 * kBradleyRadius + 1) * rows);
      const float* a = top + innerFirst + kBradleyRadius + 1;
      const float* b = bottom + innerFirst - kBradleyRadius;
      const float* c = top + innerFirst - kBradleyRadius;
      const float* d = bottom + innerFirst + kBradleyRadius + 1;
      const float* g = grey + innerFirst;
      unsigned char* o = out + 4 * static_cast<std::size_t>(innerFirst);
      const int n = innerLast + 1 - innerFirst;
      for (int i = 0; i < n; ++i) {
        const float mean = (a[i] + b[i] - c[i] - d[i]) / count;
        const std::uint32_t bits = g[i] > kBradleyFactor * mean ? whiteBits : blackBits;
        std::memcpy(o + 4 * static_cast<std::size_t>(i), &bits, 4);
      }
      for (int x = innerLast + 1; x < width; ++x) edge(x);
    }
    if ((y + 1) % kUploadBand == 0 || y + 1 == height) UploadRows(y - y % kUploadBand, y + 1);
  }
  texture->Apply();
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
