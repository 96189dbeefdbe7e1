#include "coloring/fill_algorithm.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "coloring/drawable_texture_container.h"
#include "coloring/img_pixel.h"

// Each queue entry fills the run of its row and seeds, in the rows below and above, the first
// pixel the scan meets of every stretch of target pixels. The rows beside the run do not change
// while the entry is handled, so the scan can jump from one change of "matches the target" to
// the next instead of testing pixel by pixel; the pushes come out in the same order as from a
// pixel-by-pixel scan, which is what decides the result of a fill cut off at the limit.

namespace arbook {

namespace {

// Pixels are compared as 32-bit words with the alpha byte masked off.
constexpr std::uint32_t kRgbMask =
    std::endian::native == std::endian::little ? 0x00FFFFFFu : 0xFFFFFF00u;

inline std::uint32_t Bits(const Rgba32* p) {
  std::uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline bool Matches(const Rgba32* p, std::uint32_t key) { return (Bits(p) & kRgbMask) == key; }

typedef std::uint32_t Lanes __attribute__((vector_size(16)));
typedef std::int32_t LaneMask __attribute__((vector_size(16)));
constexpr int kBlock = 16;

// Whether any of the 16 pixels from p matches the target when state is false, or fails to
// match it when state is true.
inline bool BlockDiffers(const Rgba32* p, std::uint32_t key, bool state) {
  Lanes v[4];
  std::memcpy(v, p, sizeof v);
  const Lanes mask = {kRgbMask, kRgbMask, kRgbMask, kRgbMask};
  const Lanes k = {key, key, key, key};
  const LaneMask want = state ? LaneMask{-1, -1, -1, -1} : LaneMask{0, 0, 0, 0};
  const LaneMask d = (((v[0] & mask) == k) ^ want) | (((v[1] & mask) == k) ^ want) |
                     (((v[2] & mask) == k) ^ want) | (((v[3] & mask) == k) ^ want);
  std::uint64_t w[2];
  std::memcpy(w, &d, sizeof w);
  return (w[0] | w[1]) != 0;
}

// The first i in [from, end) whose match differs from state, or end.
inline int ScanRight(const Rgba32* row, int from, int end, std::uint32_t key, bool state) {
  int i = from;
  while (end - i >= kBlock && !BlockDiffers(row + i, key, state)) i += kBlock;
  while (i < end && Matches(row + i, key) == state) ++i;
  return i;
}

// The last i in [stop, from] whose match differs from state, or stop - 1.
inline int ScanLeft(const Rgba32* row, int from, int stop, std::uint32_t key, bool state) {
  int i = from;
  while (i + 1 - stop >= kBlock && !BlockDiffers(row + i + 1 - kBlock, key, state)) i -= kBlock;
  while (i >= stop && Matches(row + i, key) == state) --i;
  return i;
}

inline void Paint(Rgba32* row, int first, int last, std::uint32_t color) {
  for (int i = first; i <= last; ++i) std::memcpy(static_cast<void*>(row + i), &color, sizeof color);
}

// First in, first out, growing by doubling; entries stay in push order.
class PixelQueue {
 public:
  PixelQueue() : items_(kInitial) {}

  bool Empty() const { return size_ == 0; }

  void Push(int x, int y) {
    if (size_ == items_.size()) Grow();
    items_[(head_ + size_) & (items_.size() - 1)] = imgPixel{x, y};
    ++size_;
  }

  imgPixel Pop() {
    const imgPixel p = items_[head_];
    head_ = (head_ + 1) & (items_.size() - 1);
    --size_;
    return p;
  }

 private:
  static constexpr std::size_t kInitial = 1024;  // a power of two, as every later size

  void Grow() {
    std::vector<imgPixel> bigger(items_.size() * 2);
    for (std::size_t i = 0; i < size_; ++i) bigger[i] = items_[(head_ + i) & (items_.size() - 1)];
    items_.swap(bigger);
    head_ = 0;
  }

  std::vector<imgPixel> items_;
  std::size_t head_ = 0, size_ = 0;
};

struct Picture {
  Rgba32* base;
  const std::int32_t* offsets;
  int width, height;
  Rgba32* Row(int y) const { return base + offsets[y]; }
};

// One queue entry: fill the run through p and seed the stretches beside it.
inline void FillEntry(const Picture& pic, imgPixel p, std::uint32_t key, std::uint32_t color,
                      PixelQueue& queue) {
  Rgba32* row = pic.Row(p.y);
  if (!Matches(row + p.x, key)) return;  // reached earlier through another entry
  const int left = ScanLeft(row, p.x - 1, 0, key, true) + 1;
  const int right = ScanRight(row, p.x + 1, pic.width, key, true) - 1;
  Paint(row, left, right, color);

  const bool hasBelow = p.y + 1 < pic.height, hasAbove = p.y > 0;
  const Rgba32* below = hasBelow ? pic.Row(p.y + 1) : nullptr;
  const Rgba32* above = hasAbove ? pic.Row(p.y - 1) : nullptr;
  const bool belowAtSeed = hasBelow && Matches(below + p.x, key);
  if (belowAtSeed) queue.Push(p.x, p.y + 1);
  const bool aboveAtSeed = hasAbove && Matches(above + p.x, key);
  if (aboveAtSeed) queue.Push(p.x, p.y - 1);

  // Leftwards the pushes come by falling column, the row above (y - 1) first at a column.
  // A state is whether the previous pixel of the scan matched; each change to "matches"
  // starts a stretch.
  if (left < p.x) {
    bool a = aboveAtSeed, b = belowAtSeed;
    int ja = hasAbove ? ScanLeft(above, p.x - 1, left, key, a) : left - 1;
    int jb = hasBelow ? ScanLeft(below, p.x - 1, left, key, b) : left - 1;
    while (ja >= left || jb >= left) {
      if (ja >= jb) {
        a = !a;
        if (a) queue.Push(ja, p.y - 1);
        ja = ScanLeft(above, ja - 1, left, key, a);
      } else {
        b = !b;
        if (b) queue.Push(jb, p.y + 1);
        jb = ScanLeft(below, jb - 1, left, key, b);
      }
    }
  }
  // Rightwards by rising column, again the row above first.
  if (right > p.x) {
    bool a = aboveAtSeed, b = belowAtSeed;
    const int end = right + 1;
    int ca = hasAbove ? ScanRight(above, p.x + 1, end, key, a) : end;
    int cb = hasBelow ? ScanRight(below, p.x + 1, end, key, b) : end;
    while (ca < end || cb < end) {
      if (ca <= cb) {
        a = !a;
        if (a) queue.Push(ca, p.y - 1);
        ca = ScanRight(above, ca + 1, end, key, a);
      } else {
        b = !b;
        if (b) queue.Push(cb, p.y + 1);
        cb = ScanRight(below, cb + 1, end, key, b);
      }
    }
  }
}

}  // namespace

bool FillAlgorithm::fillImageWithContainer(int x, int y, DrawableTextureContainer& image, Rgba32 color,
                                           bool drawOnBlack) {
  return fillImageWithContainer(x, y, image, color, drawOnBlack,
                                DrawableTextureContainer::COLORING_FAILSAFE_LIMIT);
}

bool FillAlgorithm::fillImageWithContainer(int x, int y, DrawableTextureContainer& image, Rgba32 color,
                                           bool drawOnBlack, int entryLimit) {
  const int width = image.getWidth(), height = image.getHeight();
  if (x < 0 || y < 0 || x >= width || y >= height) return false;
  const Picture pic{image.getPixels().data(), image.getOffsetTable().data(), width, height};
  const Rgba32 target = pic.Row(y)[x];
  if (compare(target, color)) return false;
  if (compare(target, DrawableTextureContainer::BLACK) && !drawOnBlack) return false;

  const std::uint32_t key = Bits(&target) & kRgbMask;
  const std::uint32_t colorBits = Bits(&color);
  PixelQueue queue;
  queue.Push(x, y);
  for (int n = 0; n <= entryLimit;) {
    FillEntry(pic, queue.Pop(), key, colorBits, queue);
    ++n;
    if (queue.Empty()) break;
  }
  image.addDirtyZone(0, 0, width, height);
  return true;
}

}  // namespace arbook
