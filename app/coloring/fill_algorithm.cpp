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
// Where the processor has AVX2 (checked when the program runs), the reading pass takes 16
// pixels in two 256-bit halves instead of four 128-bit quarters.
#if (defined(__GNUC__) || defined(__clang__)) && !defined(ARBOOK_FILL_SSE2_ONLY)
#include <immintrin.h>
#define ARBOOK_FILL_AVX2 1
#define ARBOOK_TARGET_AVX2 __attribute__((target("avx2")))
#endif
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

// SimdMask, and in *exact the pixels that are exactly `whole`, alpha too.
inline unsigned SimdMasks(const Rgba32* p, std::uint32_t key, std::uint32_t whole, unsigned* exact) {
  const __m128i mask = _mm_set1_epi32(static_cast<int>(kRgbMask));
  const __m128i k = _mm_set1_epi32(static_cast<int>(key));
  const __m128i w = _mm_set1_epi32(static_cast<int>(whole));
  const __m128i* q = reinterpret_cast<const __m128i*>(p);
  __m128i a[4], e[4];
  for (int i = 0; i < 4; ++i) {
    const __m128i v = _mm_loadu_si128(q + i);
    a[i] = _mm_cmpeq_epi32(_mm_and_si128(v, mask), k);
    e[i] = _mm_cmpeq_epi32(v, w);
  }
  *exact = static_cast<unsigned>(
      _mm_movemask_epi8(_mm_packs_epi16(_mm_packs_epi32(e[0], e[1]), _mm_packs_epi32(e[2], e[3]))));
  return static_cast<unsigned>(
      _mm_movemask_epi8(_mm_packs_epi16(_mm_packs_epi32(a[0], a[1]), _mm_packs_epi32(a[2], a[3]))));
}

// SimdMask of the 16 pixels from p, which also paints those of them that are exactly `whole`
// (alpha too) and sets *exact to their bits.
inline unsigned MatchAndPaint(Rgba32* p, std::uint32_t key, std::uint32_t whole, std::uint32_t color,
                              unsigned* exact) {
  const __m128i mask = _mm_set1_epi32(static_cast<int>(kRgbMask));
  const __m128i k = _mm_set1_epi32(static_cast<int>(key));
  const __m128i w = _mm_set1_epi32(static_cast<int>(whole));
  __m128i* q = reinterpret_cast<__m128i*>(p);
  __m128i v[4], e[4];
  __m128i a[4];
  for (int i = 0; i < 4; ++i) {
    v[i] = _mm_loadu_si128(q + i);
    a[i] = _mm_cmpeq_epi32(_mm_and_si128(v[i], mask), k);
    e[i] = _mm_cmpeq_epi32(v[i], w);
  }
  const unsigned m = static_cast<unsigned>(
      _mm_movemask_epi8(_mm_packs_epi16(_mm_packs_epi32(a[0], a[1]), _mm_packs_epi32(a[2], a[3]))));
  const unsigned x = static_cast<unsigned>(
      _mm_movemask_epi8(_mm_packs_epi16(_mm_packs_epi32(e[0], e[1]), _mm_packs_epi32(e[2], e[3]))));
  if (x) {
    const __m128i c = _mm_set1_epi32(static_cast<int>(color));
    for (int i = 0; i < 4; ++i)
      _mm_storeu_si128(q + i, _mm_or_si128(_mm_and_si128(e[i], c), _mm_andnot_si128(e[i], v[i])));
  }
  *exact = x;
  return m;
}
#if ARBOOK_FILL_AVX2
ARBOOK_TARGET_AVX2 inline unsigned Lanes8(__m256i v) {
  return static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(v)));
}

// SimdMasks in two halves.
ARBOOK_TARGET_AVX2 inline unsigned SimdMasksWide(const Rgba32* p, std::uint32_t key, std::uint32_t whole,
                                                 unsigned* exact) {
  const __m256i mask = _mm256_set1_epi32(static_cast<int>(kRgbMask));
  const __m256i k = _mm256_set1_epi32(static_cast<int>(key));
  const __m256i w = _mm256_set1_epi32(static_cast<int>(whole));
  const __m256i* q = reinterpret_cast<const __m256i*>(p);
  const __m256i v0 = _mm256_loadu_si256(q), v1 = _mm256_loadu_si256(q + 1);
  *exact = Lanes8(_mm256_cmpeq_epi32(v0, w)) | Lanes8(_mm256_cmpeq_epi32(v1, w)) << 8;
  return Lanes8(_mm256_cmpeq_epi32(_mm256_and_si256(v0, mask), k)) |
         Lanes8(_mm256_cmpeq_epi32(_mm256_and_si256(v1, mask), k)) << 8;
}

// MatchAndPaint in two halves.
ARBOOK_TARGET_AVX2 inline unsigned MatchAndPaintWide(Rgba32* p, std::uint32_t key, std::uint32_t whole,
                                                     std::uint32_t color, unsigned* exact) {
  const __m256i mask = _mm256_set1_epi32(static_cast<int>(kRgbMask));
  const __m256i k = _mm256_set1_epi32(static_cast<int>(key));
  const __m256i w = _mm256_set1_epi32(static_cast<int>(whole));
  __m256i* q = reinterpret_cast<__m256i*>(p);
  const __m256i v0 = _mm256_loadu_si256(q), v1 = _mm256_loadu_si256(q + 1);
  const __m256i e0 = _mm256_cmpeq_epi32(v0, w), e1 = _mm256_cmpeq_epi32(v1, w);
  const unsigned x = Lanes8(e0) | Lanes8(e1) << 8;
  if (x) {
    const __m256i c = _mm256_set1_epi32(static_cast<int>(color));
    _mm256_storeu_si256(q, _mm256_blendv_epi8(v0, c, e0));
    _mm256_storeu_si256(q + 1, _mm256_blendv_epi8(v1, c, e1));
  }
  *exact = x;
  return Lanes8(_mm256_cmpeq_epi32(_mm256_and_si256(v0, mask), k)) |
         Lanes8(_mm256_cmpeq_epi32(_mm256_and_si256(v1, mask), k)) << 8;
}
#endif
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

inline unsigned SimdMasks(const Rgba32* p, std::uint32_t key, std::uint32_t whole, unsigned* exact) {
  const Lanes mask = {kRgbMask, kRgbMask, kRgbMask, kRgbMask};
  const Lanes k = {key, key, key, key};
  const Lanes w = {whole, whole, whole, whole};
  unsigned m = 0, x = 0;
  for (int v = 0; v < 4; ++v) {
    Lanes lanes;
    std::memcpy(&lanes, p + 4 * v, sizeof lanes);
    const LaneMask mb = ((lanes & mask) == k) & LaneMask{1, 2, 4, 8};
    const LaneMask xb = (lanes == w) & LaneMask{1, 2, 4, 8};
    m |= static_cast<unsigned>(mb[0] | mb[1] | mb[2] | mb[3]) << (4 * v);
    x |= static_cast<unsigned>(xb[0] | xb[1] | xb[2] | xb[3]) << (4 * v);
  }
  *exact = x;
  return m;
}

inline unsigned MatchAndPaint(Rgba32* p, std::uint32_t key, std::uint32_t whole, std::uint32_t color,
                              unsigned* exact) {
  const Lanes mask = {kRgbMask, kRgbMask, kRgbMask, kRgbMask};
  const Lanes k = {key, key, key, key};
  const Lanes w = {whole, whole, whole, whole};
  const Lanes c = {color, color, color, color};
  unsigned m = 0, x = 0;
  for (int v = 0; v < 4; ++v) {
    Lanes lanes;
    std::memcpy(&lanes, p + 4 * v, sizeof lanes);
    const LaneMask match = (lanes & mask) == k;
    const LaneMask same = lanes == w;
    const LaneMask mb = match & LaneMask{1, 2, 4, 8}, xb = same & LaneMask{1, 2, 4, 8};
    m |= static_cast<unsigned>(mb[0] | mb[1] | mb[2] | mb[3]) << (4 * v);
    const unsigned xv = static_cast<unsigned>(xb[0] | xb[1] | xb[2] | xb[3]);
    if (xv) {
      const Lanes painted = (c & std::bit_cast<Lanes>(same)) | (lanes & ~std::bit_cast<Lanes>(same));
      std::memcpy(static_cast<void*>(p + 4 * v), &painted, sizeof painted);
    }
    x |= xv << (4 * v);
  }
  *exact = x;
  return m;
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
  std::int32_t parent;   // union-find; a root keeps the smallest index of its tree
  std::int32_t pairs;    // at a root: the pairs of touching runs in its tree
  std::int32_t members;  // at a root: the runs in its tree
  bool painted;          // by the reading pass
};

// The runs of one row.
struct RowRuns {
  std::int32_t begin, end;
  bool mixed;      // holds pixels of the target's r, g, b but another alpha
  bool unsure;     // runs were painted before they were known to be in the area
  bool unpainted;  // runs were left unpainted
};

// Finds the seed's connected area as runs joined by union-find, reading each row once, and
// counts the pairs of touching runs in it. Pixels are cheapest to paint while their row is at
// hand, so the reading pass paints what it expects to belong to the area and a last pass
// mends the guesses: it paints the area's runs left out and puts back the others, visiting
// only the rows that may need it.
//
// Rows are read in bands small enough to stay in the cache: from the seed's row down, then
// from it up, each band top to bottom. After a band, its runs joined to the seed's by then
// are painted; a band after one that lay wholly in the area is painted whole as it is read
// (an open page). When the joined runs are few (a maze, whose paths join far away) every run
// is painted as it is read from then on. Putting back writes the target's colour, so the
// reading pass paints only pixels of exactly that colour, alpha too; a row with others of the
// target's r, g, b is marked and mended whole.
class RunFill {
 public:
  RunFill(const Picture& pic, std::uint32_t target, std::uint32_t color, std::vector<RunInfo>& runs,
          std::vector<RowRuns>& rows)
      : pic_(pic), target_(target), color_(color), runs_(runs), rows_(rows) {
    rows_.assign(static_cast<std::size_t>(pic_.height), RowRuns{0, 0, false, false, false});
  }

  // False, with the picture as it was, when the queue-ordered fill would be cut off.
  bool Run(int x, int y, int pairLimit) {
    const int height = pic_.height;
    const std::size_t rowBytes = static_cast<std::size_t>(pic_.width) * sizeof(Rgba32);
    const int band = static_cast<int>(std::clamp<std::size_t>(kBandBytes / rowBytes, 1, height));
    seedX_ = x;
    seedY_ = y;
    for (int top = y; top < height; top += band)
      if (!Band(top, std::min(top + band, height), top > y ? top - 1 : -1, pairLimit)) return false;
    for (int end = y; end > 0; end -= band)
      if (!Band(std::max(end - band, 0), end, end, pairLimit)) return false;

    RunInfo* runs = runs_.data();
    const std::int32_t root = Find(seed_);
    const bool allInArea = runs[root].members == count_;
    for (int row = 0; row < pic_.height; ++row) {
      const RowRuns& rr = rows_[row];
      if (!rr.mixed && !rr.unpainted && !(rr.unsure && !allInArea)) continue;
      Rgba32* p = pic_.base + pic_.offsets[row];
      for (std::int32_t i = rr.begin; i < rr.end; ++i) {
        RunInfo& r = runs[i];
        if (Find(i) == root) {
          if (!r.painted || rr.mixed) PaintSpan(p, r.left, r.right, color_);
        } else if (r.painted) {
          PutBack(p, r, rr.mixed);
        }
      }
    }
    return true;
  }

 private:
  // Rows are read in bands that stay in the cache until their joined runs are painted.
  static constexpr std::size_t kBandBytes = 1 << 17;
  // Bands that may show the runs joined by then to be few, and the share of the pixels read
  // that must already be joined for them not to be.
  static constexpr int kProbeBands = 2;
  static constexpr int kJoinedShare = 4;  // one in

  // Reads rows [top, end) and joins them, and to the row `beside` read before (none when
  // negative), then paints their runs joined to the seed's. False, with everything put back,
  // once the fill would be cut off.
  bool Band(int top, int end, int beside, int pairLimit) {
    const bool paintAll = everyRun_ || wholeBandJoined_;
    for (int row = top; row < end; ++row) {
      CollectRow(row, paintAll);
      if (row > top) Join(row - 1, row, true);
      else if (beside >= 0 && beside < top) Join(beside, top, true);
    }
    if (beside == end) Join(end - 1, beside, false);
    RunInfo* runs = runs_.data();
    if (top == seedY_) {
      seed_ = rows_[top].begin;
      while (runs[seed_].right < seedX_) ++seed_;
    }
    const std::int32_t root = Find(seed_);
    if (runs[root].pairs > pairLimit) {
      for (int row = 0; row < pic_.height; ++row)
        if (rows_[row].begin < rows_[row].end) PutBackRow(row);
      return false;
    }
    if (everyRun_) return true;
    bool all = true;
    std::int64_t joinedPixels = 0, readPixels = 0;
    for (int row = top; row < end; ++row)
      all = PaintJoined(row, root, paintAll, joinedPixels, readPixels) && all;
    wholeBandJoined_ = all;
    readPixels_ += readPixels;
    joinedPixels_ += joinedPixels;
    if (++probed_ >= kProbeBands && joinedPixels_ * kJoinedShare < readPixels_) everyRun_ = true;
    return true;
  }

  // Gives a run back the target's colour where the reading pass painted it.
  void PutBack(Rgba32* row, const RunInfo& r, bool mixed) {
    if (!mixed) {
      PaintSpan(row, r.left, r.right, target_);
      return;
    }
    for (int x = r.left; x <= r.right; ++x)
      if (Bits(row + x) == color_) Store(row + x, target_);
  }

  // Puts back every painted run of row y.
  void PutBackRow(int y) {
    const RowRuns& rr = rows_[y];
    Rgba32* p = pic_.base + pic_.offsets[y];
    for (std::int32_t i = rr.begin; i < rr.end; ++i)
      if (runs_[i].painted) PutBack(p, runs_[i], rr.mixed);
  }

  // After row y is joined: paints its runs that are joined to the seed's tree `root` unless
  // the row is painted already, and counts them. True when every run of the row is joined.
  bool PaintJoined(int y, std::int32_t root, bool painted, std::int64_t& joinedPixels,
                   std::int64_t& readPixels) {
    RowRuns& rr = rows_[y];
    RunInfo* runs = runs_.data();
    Rgba32* p = pic_.base + pic_.offsets[y];
    bool all = true, left = false;
    for (std::int32_t i = rr.begin; i < rr.end; ++i) {
      RunInfo& r = runs[i];
      const int length = r.right - r.left + 1;
      readPixels += length;
      if (Find(i) != root) {
        all = false;
        left = true;
        continue;
      }
      joinedPixels += length;
      if (!painted) {
        if (rr.mixed) {
          left = true;
        } else {
          PaintSpan(p, r.left, r.right, color_);
          r.painted = true;
        }
      }
    }
    if (painted) {
      rr.unsure = !all;
    } else {
      rr.unpainted = left;
    }
    return all;
  }

  // Appends the runs of target pixels of row y; when `paint`, paints those of exactly the
  // target's colour on the way.
  void CollectRow(int y, bool paint) {
#if ARBOOK_FILL_AVX2
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide) {
      if (paint) {
        CollectRowWide<true>(y);
      } else {
        CollectRowWide<false>(y);
      }
      return;
    }
#endif
    if (paint) {
      CollectRowWith<true, false>(y);
    } else {
      CollectRowWith<false, false>(y);
    }
  }

#if ARBOOK_FILL_AVX2
  template <bool paint>
  ARBOOK_TARGET_AVX2 void CollectRowWide(int y) {
    CollectRowWith<paint, true>(y);
  }
#endif

  template <bool paint, bool wide>
  __attribute__((always_inline)) void CollectRowWith(int y) {
    const int width = pic_.width;
    // A row holds at most one run per two pixels.
    const std::size_t room = static_cast<std::size_t>(count_) + width / 2 + 1;
    if (runs_.size() < room) runs_.resize(std::max(room, runs_.size() * 2));
    RunInfo* out = runs_.data();
    std::int32_t n = count_;
    Rgba32* row = pic_.base + pic_.offsets[y];
    unsigned inside = 0;  // whether the last pixel seen matched
    unsigned others = 0;  // matching pixels of another alpha
    int start = 0;
    // Changes between matching and not matching alternate: starts and ends of runs.
    auto changesAt = [&](int x, unsigned changes) {
      while (changes) {
        const int at = x + std::countr_zero(changes);
        changes &= changes - 1;
        if (inside) {
          out[n] = RunInfo{start, at - 1, n, 0, 1, paint};
          ++n;
        } else {
          start = at;
        }
        inside ^= 1u;
      }
    };
    const int whole = width - width % kBlock;
    for (int x = 0; x < whole; x += kBlock) {
      unsigned exact;
      unsigned m;
#if ARBOOK_FILL_AVX2
      if constexpr (wide) {
        m = paint ? MatchAndPaintWide(row + x, pic_.key, target_, color_, &exact)
                  : SimdMasksWide(row + x, pic_.key, target_, &exact);
      } else
#endif
      if constexpr (paint) {
        m = MatchAndPaint(row + x, pic_.key, target_, color_, &exact);
      } else {
        m = SimdMasks(row + x, pic_.key, target_, &exact);
      }
      others |= m & ~exact;
      const unsigned changes = (m ^ ((m << 1) | inside)) & 0xFFFFu;
      if (changes) changesAt(x, changes);
    }
    if (whole < width) {
      unsigned m = 0;
      for (int x = whole; x < width; ++x) {
        if (!pic_.Matches(pic_.offsets[y] + x)) continue;
        m |= 1u << (x - whole);
        if (Bits(row + x) != target_) {
          others = 1;
        } else if constexpr (paint) {
          Store(row + x, color_);
        }
      }
      const unsigned valid = (1u << (width - whole)) - 1;
      changesAt(whole, (m ^ ((m << 1) | inside)) & valid);
    }
    if (inside) {
      out[n] = RunInfo{start, width - 1, n, 0, 1, paint};
      ++n;
    }
    rows_[y] = RowRuns{count_, n, others != 0, paint, false};
    count_ = n;
  }

  // Unites every run of row `upper` with the runs of row upper + 1 that it overlaps in x; each
  // such pair is one entry of a queue-ordered fill. `fresh`: the lower row is joined to nothing
  // yet.
  void Join(int upper, int lower, bool fresh) {
    RunInfo* runs = runs_.data();
    std::int32_t a = rows_[upper].begin, b = rows_[lower].begin;
    const std::int32_t aEnd = rows_[upper].end, end = rows_[lower].end;
    while (a < aEnd && b < end) {
      const RunInfo& ra = runs[a];
      const RunInfo& rb = runs[b];
      if (ra.right < rb.left) {
        ++a;
        continue;
      }
      if (rb.right < ra.left) {
        ++b;
        continue;
      }
      std::int32_t root = Find(a);
      if (fresh && runs[b].parent == b) {
        runs[b].parent = root;  // the first run above that b touches
        ++runs[root].members;
        ++runs[root].pairs;
        if (ra.right < rb.right) ++a; else ++b;
        continue;
      }
      const std::int32_t other = Find(b);
      if (other != root) {
        const std::int32_t keep = std::min(root, other), gone = std::max(root, other);
        runs[gone].parent = keep;
        runs[keep].pairs += runs[gone].pairs;
        runs[keep].members += runs[gone].members;
        root = keep;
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
  const std::uint32_t target_, color_;  // whole pixels, alpha too
  std::vector<RunInfo>& runs_;
  std::vector<RowRuns>& rows_;
  std::int32_t count_ = 0;
  int seedX_ = 0, seedY_ = 0;
  std::int32_t seed_ = 0;  // the run through the seed
  int probed_ = 0;         // bands that showed their joined runs
  std::int64_t readPixels_ = 0, joinedPixels_ = 0;  // in those bands
  bool everyRun_ = false;  // the reading pass paints every run
  bool wholeBandJoined_ = false;  // every run of the band before is in the area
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
  thread_local std::vector<RowRuns> rows;

  kept.spans.clear();
  kept.pixels.clear();
  kept.budget = std::min<std::size_t>(kQueueFillPixels, static_cast<std::size_t>(pic.size) / 8);
  kept.entryBudget = kQueueFillEntries;
  const bool done = QueueFill(pic, x, y, colorBits, entryLimit, &kept) ||
                    RunFill(pic, Bits(&target), colorBits, runs, rows).Run(x, y, entryLimit);
  if (!done) QueueFill(pic, x, y, colorBits, entryLimit, nullptr);
  // A picture of noise can have millions of runs; their lists are not kept for the next tap.
  if (runs.capacity() > kKeptRuns) std::vector<RunInfo>().swap(runs);
  image.addDirtyZone(0, 0, width, height);
  return true;
}

}  // namespace arbook
