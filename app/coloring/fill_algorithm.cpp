#include "coloring/fill_algorithm.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "coloring/drawable_texture_container.h"
#include "coloring/img_pixel.h"

#if defined(__SSE2__) && !defined(ARBOOK_FILL_PORTABLE)
#include <emmintrin.h>
#define ARBOOK_FILL_SSE2 1
#endif

// How a fill is made
//
// The result is defined by a queue-driven scanline fill: each entry fills the run of its row
// and seeds, in the rows below and above, the first pixel the scan meets of every stretch of
// target pixels; at most entryLimit + 1 entries are taken. Small areas are filled exactly that
// way, keeping what they overwrite.
//
// For a large area that costs a cache miss per run, so it is put back and found instead row
// after row, as runs joined by union-find. That is exact too: every run is filled whole by the
// first entry that reaches it and seeds each touching run of the neighbouring rows that is
// still unfilled exactly once, so every pair of touching runs causes exactly one entry,
// whatever the order. A complete fill takes 1 + (pairs) entries; when that is within the
// limit, the result is the connected area, painted. Only when it is not does the order
// matter, and the queue-ordered fill runs to its cut-off.
//
// Sections: blocks of 16 pixels; the picture and its scans; the queue-ordered fill; runs and
// their connections; the entry point.

namespace arbook {

namespace {

// ---- Blocks of 16 pixels -------------------------------------------------------------------

// Pixels are compared as 32-bit words with the alpha byte masked off.
constexpr std::uint32_t kRgbMask =
    std::endian::native == std::endian::little ? 0x00FFFFFFu : 0xFFFFFF00u;
constexpr int kBlock = 16;

inline std::uint32_t Bits(const Rgba32* p) {
  std::uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline void Store(Rgba32* p, std::uint32_t v) { std::memcpy(static_cast<void*>(p), &v, sizeof v); }

#if ARBOOK_FILL_SSE2
// Bit b: pixel b of the 16 from p has the target's r, g, b.
inline unsigned SimdMask(const Rgba32* p, std::uint32_t key) {
  const __m128i mask = _mm_set1_epi32(static_cast<int>(kRgbMask));
  const __m128i k = _mm_set1_epi32(static_cast<int>(key));
  const __m128i* q = reinterpret_cast<const __m128i*>(p);
  const __m128i a = _mm_cmpeq_epi32(_mm_and_si128(_mm_loadu_si128(q + 0), mask), k);
  const __m128i b = _mm_cmpeq_epi32(_mm_and_si128(_mm_loadu_si128(q + 1), mask), k);
  const __m128i c = _mm_cmpeq_epi32(_mm_and_si128(_mm_loadu_si128(q + 2), mask), k);
  const __m128i d = _mm_cmpeq_epi32(_mm_and_si128(_mm_loadu_si128(q + 3), mask), k);
  return static_cast<unsigned>(
      _mm_movemask_epi8(_mm_packs_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d))));
}

inline void Fill4(Rgba32* p, std::uint32_t color) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_set1_epi32(static_cast<int>(color)));
}
#else
// Portable form through the compiler's vector types (NEON on phones).
typedef std::uint32_t Lanes __attribute__((vector_size(16)));
typedef std::int32_t LaneMask __attribute__((vector_size(16)));

inline unsigned SimdMask(const Rgba32* p, std::uint32_t key) {
  const Lanes mask = {kRgbMask, kRgbMask, kRgbMask, kRgbMask};
  const Lanes k = {key, key, key, key};
  unsigned m = 0;
  for (int v = 0; v < 4; ++v) {
    Lanes lanes;
    std::memcpy(&lanes, p + 4 * v, sizeof lanes);
    const LaneMask bits = ((lanes & mask) == k) & LaneMask{1, 2, 4, 8};
    m |= static_cast<unsigned>(bits[0] | bits[1] | bits[2] | bits[3]) << (4 * v);
  }
  return m;
}

inline void Fill4(Rgba32* p, std::uint32_t color) {
  const Lanes c = {color, color, color, color};
  std::memcpy(static_cast<void*>(p), &c, sizeof c);
}
#endif

// Paints [left, right] of a row; the last store of a run may overlap the one before.
inline void PaintSpan(Rgba32* row, int left, int right, std::uint32_t color) {
  if (right - left >= 3) {
    for (int x = left; x + 3 <= right; x += 4) Fill4(row + x, color);
    Fill4(row + right - 3, color);
  } else {
    for (int x = left; x <= right; ++x) Store(row + x, color);
  }
}

// ---- The picture and its scans -------------------------------------------------------------

// Pixel (x, y) is base[offsets[y] + x]; positions are indices into base.
struct Picture {
  Rgba32* base;
  const std::int32_t* offsets;
  int width, height;
  std::int64_t size;
  std::uint32_t key;  // the target's r, g, b

  bool Matches(std::int64_t i) const { return (Bits(base + i) & kRgbMask) == key; }

  // Bit b: pixel i + b matches. Pixels beyond the buffer read as not matching.
  unsigned Mask(std::int64_t i) const {
    if (i >= 0 && i + kBlock <= size) return SimdMask(base + i, key);
    unsigned m = 0;
    for (int b = 0; b < kBlock; ++b)
      if (i + b >= 0 && i + b < size && Matches(i + b)) m |= 1u << b;
    return m;
  }

  // The first x in [from, end) of the row starting at `row` whose match differs from state,
  // or end.
  int ScanRight(std::int64_t row, int from, int end, bool state) const {
    for (int x = from; x < end; x += kBlock) {
      unsigned m = Mask(row + x);
      if (state) m = ~m & 0xFFFFu;
      if (m) return std::min(x + std::countr_zero(m), end);
    }
    return end;
  }

  // The last x in [stop, from] whose match differs from state, or stop - 1.
  int ScanLeft(std::int64_t row, int from, int stop, bool state) const {
    for (int x = from; x >= stop; x -= kBlock) {
      unsigned m = Mask(row + x - (kBlock - 1));
      if (state) m = ~m & 0xFFFFu;
      if (m) return std::max(x - (kBlock - 1) + (31 - std::countl_zero(m)), stop - 1);
    }
    return stop - 1;
  }
};

// ---- The queue-ordered fill ----------------------------------------------------------------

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

// What a budgeted fill overwrote, so that it can be put back.
struct Overwritten {
  struct Span {
    std::int64_t at;
    std::int32_t count;
  };
  std::vector<Span> spans;
  std::vector<Rgba32> pixels;
  std::size_t budget;  // most pixels to keep
  int entryBudget;     // most entries to take

  void PutBack(Rgba32* base) const {
    std::size_t from = 0;
    for (const Span& s : spans) {
      std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(from), s.count, base + s.at);
      from += static_cast<std::size_t>(s.count);
    }
  }
};

// One queue entry: fill the run through p and seed the stretches beside it. The rows beside
// the run do not change meanwhile, so the scan jumps from one change of "matches" to the next;
// the pushes come in the order of a pixel-by-pixel scan. False when the run would go past the
// budget of `kept` (the run is then left unpainted).
bool QueueEntry(const Picture& pic, imgPixel p, std::uint32_t color, PixelQueue& queue, Overwritten* kept) {
  const std::int64_t row = pic.offsets[p.y];
  if (!pic.Matches(row + p.x)) return true;  // reached earlier through another entry
  const int left = pic.ScanLeft(row, p.x - 1, 0, true) + 1;
  const int right = pic.ScanRight(row, p.x + 1, pic.width, true) - 1;
  if (kept) {
    const int count = right - left + 1;
    if (kept->pixels.size() + static_cast<std::size_t>(count) > kept->budget) return false;
    kept->spans.push_back({row + left, count});
    kept->pixels.insert(kept->pixels.end(), pic.base + row + left, pic.base + row + right + 1);
  }
  PaintSpan(pic.base + row, left, right, color);

  const bool hasBelow = p.y + 1 < pic.height, hasAbove = p.y > 0;
  const std::int64_t below = hasBelow ? pic.offsets[p.y + 1] : 0;
  const std::int64_t above = hasAbove ? pic.offsets[p.y - 1] : 0;
  const bool belowAtSeed = hasBelow && pic.Matches(below + p.x);
  if (belowAtSeed) queue.Push(p.x, p.y + 1);
  const bool aboveAtSeed = hasAbove && pic.Matches(above + p.x);
  if (aboveAtSeed) queue.Push(p.x, p.y - 1);

  // Leftwards the pushes come by falling column, the row above (y - 1) first at a column.
  // A state is whether the previous pixel of the scan matched; each change to "matches"
  // starts a stretch.
  if (left < p.x) {
    bool a = aboveAtSeed, b = belowAtSeed;
    int ja = hasAbove ? pic.ScanLeft(above, p.x - 1, left, a) : left - 1;
    int jb = hasBelow ? pic.ScanLeft(below, p.x - 1, left, b) : left - 1;
    while (ja >= left || jb >= left) {
      if (ja >= jb) {
        a = !a;
        if (a) queue.Push(ja, p.y - 1);
        ja = pic.ScanLeft(above, ja - 1, left, a);
      } else {
        b = !b;
        if (b) queue.Push(jb, p.y + 1);
        jb = pic.ScanLeft(below, jb - 1, left, b);
      }
    }
  }
  // Rightwards by rising column, again the row above first.
  if (right > p.x) {
    bool a = aboveAtSeed, b = belowAtSeed;
    const int end = right + 1;
    int ca = hasAbove ? pic.ScanRight(above, p.x + 1, end, a) : end;
    int cb = hasBelow ? pic.ScanRight(below, p.x + 1, end, b) : end;
    while (ca < end || cb < end) {
      if (ca <= cb) {
        a = !a;
        if (a) queue.Push(ca, p.y - 1);
        ca = pic.ScanRight(above, ca + 1, end, a);
      } else {
        b = !b;
        if (b) queue.Push(cb, p.y + 1);
        cb = pic.ScanRight(below, cb + 1, end, b);
      }
    }
  }
  return true;
}

// The fill in queue order. With `kept`, false (and everything put back) once the area needs
// more pixels or entries than its budget.
bool QueueFill(const Picture& pic, int x, int y, std::uint32_t color, int entryLimit, Overwritten* kept) {
  PixelQueue queue;
  queue.Push(x, y);
  for (int n = 0; n <= entryLimit;) {
    if (kept && n == kept->entryBudget) {
      kept->PutBack(pic.base);
      return false;
    }
    if (!QueueEntry(pic, queue.Pop(), color, queue, kept)) {
      kept->PutBack(pic.base);
      return false;
    }
    ++n;
    if (queue.Empty()) break;
  }
  return true;
}

// ---- Runs and their connections ------------------------------------------------------------

struct RunInfo {
  std::int32_t left, right;
  std::int32_t parent;  // union-find; a root keeps the smallest index of its tree
  std::int32_t pairs;   // at a root: the pairs of touching runs in its tree
};

// Finds the seed's connected area as runs joined by union-find, reading the picture once in
// memory order, counts the pairs of touching runs in it, and paints it when a queue-ordered
// fill would complete.
class RunFill {
 public:
  RunFill(const Picture& pic, std::vector<RunInfo>& runs, std::vector<std::int32_t>& rowFirst)
      : pic_(pic), runs_(runs), rowFirst_(rowFirst) {
    rowFirst_.assign(static_cast<std::size_t>(pic_.height) + 1, 0);
  }

  // False, with nothing painted, when the queue-ordered fill would be cut off.
  bool Run(int x, int y, std::uint32_t color, int pairLimit) {
    for (int row = 0; row < pic_.height; ++row) {
      rowFirst_[row] = count_;
      CollectRow(row);
      if (row > 0) Join(rowFirst_[row - 1], rowFirst_[row], count_);
    }
    rowFirst_[pic_.height] = count_;

    RunInfo* runs = runs_.data();
    std::int32_t seed = rowFirst_[y];
    while (runs[seed].right < x) ++seed;
    const std::int32_t root = Find(seed);
    if (runs[root].pairs > pairLimit) return false;
    // Every parent precedes its child, so one forward pass points each run at its root.
    for (int row = 0; row < pic_.height; ++row) {
      Rgba32* p = pic_.base + pic_.offsets[row];
      for (std::int32_t i = rowFirst_[row]; i < rowFirst_[row + 1]; ++i) {
        RunInfo& r = runs[i];
        r.parent = runs[r.parent].parent;
        if (r.parent == root) PaintSpan(p, r.left, r.right, color);
      }
    }
    return true;
  }

 private:
  // Appends the runs of target pixels of row y.
  void CollectRow(int y) {
    const int width = pic_.width;
    // A row holds at most one run per two pixels.
    const std::size_t room = static_cast<std::size_t>(count_) + width / 2 + 1;
    if (runs_.size() < room) runs_.resize(std::max(room, runs_.size() * 2));
    RunInfo* out = runs_.data();
    std::int32_t n = count_;
    const Rgba32* row = pic_.base + pic_.offsets[y];
    unsigned inside = 0;  // whether the last pixel seen matched
    int start = 0;
    // Changes between matching and not matching alternate: starts and ends of runs.
    auto changesAt = [&](int x, unsigned changes) {
      while (changes) {
        const int at = x + std::countr_zero(changes);
        changes &= changes - 1;
        if (inside) {
          out[n] = RunInfo{start, at - 1, n, 0};
          ++n;
        } else {
          start = at;
        }
        inside ^= 1u;
      }
    };
    const int whole = width - width % kBlock;
    for (int x = 0; x < whole; x += kBlock) {
      const unsigned m = SimdMask(row + x, pic_.key);
      const unsigned changes = (m ^ ((m << 1) | inside)) & 0xFFFFu;
      if (changes) changesAt(x, changes);
    }
    if (whole < width) {
      const unsigned valid = (1u << (width - whole)) - 1;
      const unsigned m = pic_.Mask(pic_.offsets[y] + whole) & valid;
      changesAt(whole, (m ^ ((m << 1) | inside)) & valid);
    }
    if (inside) {
      out[n] = RunInfo{start, width - 1, n, 0};
      ++n;
    }
    count_ = n;
  }

  // Unites every run of the row before [a, b) with the runs of this row [b, end) that it
  // overlaps in x; each such pair is one entry of a queue-ordered fill.
  void Join(std::int32_t a, std::int32_t b, std::int32_t end) {
    RunInfo* runs = runs_.data();
    const std::int32_t aEnd = b;
    while (a < aEnd && b < end) {
      const RunInfo& ra = runs[a];
      RunInfo& rb = runs[b];
      if (ra.right < rb.left) {
        ++a;
        continue;
      }
      if (rb.right < ra.left) {
        ++b;
        continue;
      }
      std::int32_t root = Find(a);
      if (rb.parent == b) {
        rb.parent = root;  // the first run before that b touches
      } else {
        const std::int32_t other = Find(rb.parent);
        if (other != root) {
          const std::int32_t keep = std::min(root, other), gone = std::max(root, other);
          runs[gone].parent = keep;
          runs[keep].pairs += runs[gone].pairs;
          root = keep;
        }
      }
      ++runs[root].pairs;
      if (ra.right < rb.right) ++a; else ++b;
    }
  }

  std::int32_t Find(std::int32_t i) {
    RunInfo* runs = runs_.data();
    while (runs[i].parent != i) {
      runs[i].parent = runs[runs[i].parent].parent;
      i = runs[i].parent;
    }
    return i;
  }

  const Picture& pic_;
  std::vector<RunInfo>& runs_;
  std::vector<std::int32_t>& rowFirst_;
  std::int32_t count_ = 0;
};

// Areas of up to this many runs and pixels are filled in queue order directly: that costs
// about a cache miss per run, the row-by-row way a pass over the whole picture.
constexpr int kQueueFillEntries = 1024;
constexpr std::size_t kQueueFillPixels = 1 << 16;
constexpr std::size_t kKeptRuns = 1 << 20;

}  // namespace

// ---- The entry point -----------------------------------------------------------------------

bool FillAlgorithm::fillImageWithContainer(int x, int y, DrawableTextureContainer& image, Rgba32 color,
                                           bool drawOnBlack) {
  return fillImageWithContainer(x, y, image, color, drawOnBlack,
                                DrawableTextureContainer::COLORING_FAILSAFE_LIMIT);
}

bool FillAlgorithm::fillImageWithContainer(int x, int y, DrawableTextureContainer& image, Rgba32 color,
                                           bool drawOnBlack, int entryLimit) {
  const int width = image.getWidth(), height = image.getHeight();
  if (x < 0 || y < 0 || x >= width || y >= height) return false;
  Rgba32* base = image.getPixels().data();
  const std::int32_t* offsets = image.getOffsetTable().data();
  const Rgba32 target = base[offsets[y] + x];
  if (compare(target, color)) return false;
  if (compare(target, DrawableTextureContainer::BLACK) && !drawOnBlack) return false;

  const Picture pic{base, offsets, width, height, static_cast<std::int64_t>(width) * height,
                    Bits(&target) & kRgbMask};
  const std::uint32_t colorBits = Bits(&color);
  // Scratch kept between fills, so that a tap does not pay for fresh pages; fills run on the
  // main thread only.
  thread_local Overwritten kept;
  thread_local std::vector<RunInfo> runs;
  thread_local std::vector<std::int32_t> rowFirst;

  kept.spans.clear();
  kept.pixels.clear();
  kept.budget = std::min<std::size_t>(kQueueFillPixels, static_cast<std::size_t>(pic.size) / 8);
  kept.entryBudget = kQueueFillEntries;
  const bool done = QueueFill(pic, x, y, colorBits, entryLimit, &kept) ||
                    RunFill(pic, runs, rowFirst).Run(x, y, colorBits, entryLimit);
  if (!done) QueueFill(pic, x, y, colorBits, entryLimit, nullptr);
  // A picture of noise can have millions of runs; their lists are not kept for the next tap.
  if (runs.capacity() > kKeptRuns) std::vector<RunInfo>().swap(runs);
  image.addDirtyZone(0, 0, width, height);
  return true;
}

}  // namespace arbook
