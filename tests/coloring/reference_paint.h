/*
 * Paints and thresholds plain pixel vectors in place, to give the expected results for the engine.
 * The fill works through a first-in, first-out queue of seeds, painting a whole row run per seed
 * and queueing seeds for the rows above and below. The order of those pushes matters, because it
 * decides which pixels are painted when the limit stops the fill. The local threshold first sums
 * the grey values into a table and then compares pixels with the mean of their surroundings, so
 * the table must be complete before the first pixel is overwritten.
 */
#pragma once
// A direct, slow transcription of the paint engine's algorithms, step by step and pixel by
// pixel, kept apart from the engine so that its speed-ups can be checked against it.
#include <algorithm>
#include <cstdint>
#include <queue>
#include <vector>

#include "coloring/rgba32.h"

namespace arbook::reference {

inline constexpr Rgba32 kBlack{0, 0, 0, 255};
inline constexpr Rgba32 kWhite{255, 255, 255, 255};
inline constexpr int kLimit = 256000;

struct Picture {
  int width = 0, height = 0;
  std::vector<Rgba32> pixels;  // row 0 first
};

// Alpha is left out, so pixels that differ only in alpha belong to one area and stop no fill.
inline bool Equal(Rgba32 a, Rgba32 b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// A refused fill keeps these defaults: no result, no entries and no cut-off.
struct FillOutcome {
  bool result = false;
  int entriesTaken = 0;
  bool cutOff = false;  // entries were still queued when the loop stopped
};

// Takes the target from the seed pixel and paints what is connected to it by sides. For a row run
// it queues one seed per stretch of target pixels in the neighbouring rows, not one per pixel.
inline FillOutcome Fill(Picture& pic, int x, int y, Rgba32 color, bool drawOnBlack, int limit = kLimit) {
  const int width = pic.width, height = pic.height;
  std::vector<int> offsetTable(height);
  for (int i = 0; i < height; ++i) offsetTable[i] = i * width;
  auto pixel = [&](int a, int b) -> Rgba32& { return pic.pixels[offsetTable[b] + a]; };

  FillOutcome out;
  if (x < 0 || y < 0 || x >= width || y >= height) return out;
  const Rgba32 target = pixel(x, y);
  // Without this, painted pixels would still match the target and be queued again until the limit.
  if (Equal(target, color)) return out;
  if (Equal(target, kBlack) && !drawOnBlack) return out;

  struct Entry { int x, y; };
  std::queue<Entry> queue;
  queue.push({x, y});
  int n = 0;
  // The limit is inclusive, so limit 0 still takes one entry. The queue is not empty here: it
  // starts with the seed, and the loop breaks once it runs out.
  while (n <= limit) {
    const Entry p = queue.front();
    queue.pop();
    ++out.entriesTaken;
    // An entry may have been painted by another run since it was queued. It is then skipped but
    // still counts towards the limit.
    if (Equal(pixel(p.x, p.y), target)) {
      pixel(p.x, p.y) = color;
      // True means that the next target pixel met in the row below begins a new stretch and needs
      // a seed. It turns false when the pixel straight below has just been queued.
      bool seedBelow = true;
      if (p.y + 1 < height && Equal(pixel(p.x, p.y + 1), target)) {
        queue.push({p.x, p.y + 1});
        seedBelow = false;
      }
      bool seedAbove = true;
      if (p.y - 1 >= 0 && Equal(pixel(p.x, p.y - 1), target)) {
        queue.push({p.x, p.y - 1});
        seedAbove = false;
      }
      bool up = seedAbove, down = seedBelow;
      // Going left from x = 6 with up true and targets above at 5, 3 and 2, this queues 5, rearms
      // at 4, queues 3 and skips 2, which the seed at 3 will reach.
      for (int j = p.x - 1; j >= 0 && Equal(pixel(j, p.y), target); --j) {
        pixel(j, p.y) = color;
        if (p.y > 0) {
          if (Equal(pixel(j, p.y - 1), target)) {
            if (up) queue.push({j, p.y - 1});
            up = false;
          } else {
            up = true;
          }
        }
        if (p.y < height - 1) {
          if (Equal(pixel(j, p.y + 1), target)) {
            if (down) queue.push({j, p.y + 1});
            down = false;
          } else {
            down = true;
          }
        }
      }
      // The scan to the right starts beside the seed again, so it needs the seed's flags and not
      // those left by the other end of the run.
      up = seedAbove;
      down = seedBelow;
      for (int c = p.x + 1; c < width && Equal(pixel(c, p.y), target); ++c) {
        pixel(c, p.y) = color;
        if (p.y > 0) {
          if (Equal(pixel(c, p.y - 1), target)) {
            if (up) queue.push({c, p.y - 1});
            up = false;
          } else {
            up = true;
          }
        }
        if (p.y < height - 1) {
          if (Equal(pixel(c, p.y + 1), target)) {
            if (down) queue.push({c, p.y + 1});
            down = false;
          } else {
            down = true;
          }
        }
      }
    }
    n = n + 1;
    if (queue.empty()) break;
  }
  out.cutOff = !queue.empty();
  out.result = true;
  return out;
}

// Compares the mean of the three channels, from 0 to 1, with the ratio. At ratio 0.5 a grey of 128
// gives 384 / 765 = 0.502 and turns white, 127 gives 0.498 and turns black. Equality gives black,
// and alpha becomes 255.
inline void ConvertToPureBW(Picture& pic, float ratio) {
  for (int x = 0; x < pic.width; ++x) {
    for (int y = 0; y < pic.height; ++y) {
      Rgba32& p = pic.pixels[y * pic.width + x];
      const float v = static_cast<float>(p.r + p.g + p.b) / 765.0f;
      p = v > ratio ? kWhite : kBlack;
    }
  }
}

// Returns a weighted brightness from 0 to 1. Only the flat index is checked, so a column past the
// row end reads from the next row, and 0 comes back only outside the buffer.
inline float GrayFloat(const Picture& pic, int x, int y) {
  const long long index = static_cast<long long>(pic.width) * y + x;
  if (index < 0 || index >= static_cast<long long>(pic.pixels.size())) return 0.0f;
  const Rgba32 c = pic.pixels[index];
  const float r = c.r / 255.0f, g = c.g / 255.0f, b = c.b / 255.0f;
  return 0.299f * r + 0.587f * g + 0.114f * b;
}

// image[x][y], (width + 1) x (height + 1).
using Table = std::vector<std::vector<float>>;

// image[x][y] holds the sum over the x columns and y rows before it. The extra zero row and column
// spare the lookups a special case at the edges. Sums are floats, so the order of additions
// affects the rounding.
inline Table IntegralTable(const Picture& pic) {
  Table image(pic.width + 1, std::vector<float>(pic.height + 1, 0.0f));
  for (int y = 1; y <= pic.height; ++y) {
    float s = 0.0f;
    for (int x = 1; x <= pic.width; ++x) {
      s += GrayFloat(pic, x - 1, y - 1);
      image[x][y] = s + image[x][y - 1];
    }
  }
  return image;
}

// Both corners are inclusive, hence the + 1. The part before both corners is subtracted twice and
// so added back once. For x1 = 2, x2 = 4, y1 = y2 = 0 the sum is divided by 3 x 1.
inline float RectangleMean(const Table& image, int x1, int y1, int x2, int y2) {
  const float sum = image[x2 + 1][y2 + 1] + image[x1][y1] - image[x1][y2 + 1] - image[x2 + 1][y1];
  return static_cast<float>(static_cast<double>(sum) / ((x2 + 1 - x1) * (y2 + 1 - y1)));
}

// The window is 41 x 41 pixels, cut at the edges to 21 x 21 in a corner of a large picture. Means
// come from the table and a pixel's grey is read before it is replaced, so earlier results do not
// influence later ones. In an all-black picture 0 > 0 is false, so it stays black.
inline void BradleyLocalTreshold(Picture& pic) {
  const Table image = IntegralTable(pic);
  for (int x = 0; x < pic.width; ++x) {
    for (int y = 0; y < pic.height; ++y) {
      const int x1 = std::max(x - 20, 0), x2 = std::min(x + 20, pic.width - 1);
      const int y1 = std::max(y - 20, 0), y2 = std::min(y + 20, pic.height - 1);
      const float mean = RectangleMean(image, x1, y1, x2, y2);
      const float gray = GrayFloat(pic, x, y);
      pic.pixels[y * pic.width + x] = gray > 0.85f * mean ? kWhite : kBlack;
    }
  }
}

}  // namespace arbook::reference
