// PaintBucketTool against OpenCV's cv::floodFill (4-connected, exact match, 3 channels) and
// against one recolouring pass that reads, compares and writes every pixel once: the floor for
// any fill. Each picture is restored before every timed run; the restore is not timed. Before
// the timings, each fill is checked bit for bit against the transcription kept with the tests.
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "../../tests/coloring/reference_paint.h"
#include "coloring/drawable_texture_container.h"
#include "coloring/fill_algorithm.h"
#include "common/ratio.h"
#include "fill/bench_pictures.h"

namespace {

using arbook::DrawableTextureContainer;
using arbook::FillAlgorithm;
using arbook::PictureSource;
using arbook::Rgba32;

// The paint is passed to all three fills, so their results and pixel counts can be set side by
// side.
constexpr Rgba32 kPaint{230, 120, 40, 255};
constexpr int kReps = 21;


// The floor: every pixel read, compared on r, g, b and written back once.
void Recolour(std::vector<Rgba32>& pixels, Rgba32 target, Rgba32 color) {
  // Drops the alpha byte from the comparison. With r first in memory, a little-endian load puts
  // alpha in the top byte and a big-endian load in the bottom one.
  constexpr std::uint32_t mask = std::endian::native == std::endian::little ? 0x00FFFFFFu : 0xFFFFFF00u;
  std::uint32_t key, paint;
  std::memcpy(&key, &target, 4);
  std::memcpy(&paint, &color, 4);
  key &= mask;
  auto* p = reinterpret_cast<unsigned char*>(pixels.data());
  const size_t n = pixels.size();
  for (size_t i = 0; i < n; ++i) {
    std::uint32_t v;
    std::memcpy(&v, p + 4 * i, 4);
    // Paint goes in with its own alpha, while alpha plays no part in the match: target 0x80FFFFFF
    // gives key 0x00FFFFFF, which 0xFFFFFFFF also meets. Unmatched pixels are stored back
    // unchanged, so the work does not depend on the picture.
    v = (v & mask) == key ? paint : v;
    std::memcpy(p + 4 * i, &v, 4);
  }
}

bool Run(const std::string& name, const benchpics::Picture& pic, int sx, int sy) {
  auto made = DrawableTextureContainer::Create(PictureSource{pic.width, pic.height, pic.pixels}, false, false);
  if (!made.container) {
    std::printf("%s: %s\n", name.c_str(), made.error.c_str());
    return false;
  }
  DrawableTextureContainer& c = *made.container;
  arbook::reference::Picture expected{pic.width, pic.height, pic.pixels};
  const arbook::reference::FillOutcome outcome = arbook::reference::Fill(expected, sx, sy, kPaint, false);
  c.PaintBucketTool(sx, sy, kPaint);
  // This form of std::equal takes its length from the first range, so the container must hold at
  // least as many pixels as the reference picture.
  const bool same = std::equal(expected.pixels.begin(), expected.pixels.end(), c.getPixels().begin());
  std::printf("%-14s identical to the transcription: %s (%d queue entries%s)\n", name.c_str(), same ? "yes" : "NO",
              outcome.entriesTaken, outcome.cutOff ? ", cut off" : "");
  cv::Mat pristine(pic.height, pic.width, CV_8UC3), work;
  for (int y = 0; y < pic.height; ++y)
    for (int x = 0; x < pic.width; ++x) {
      const Rgba32 p = pic.pixels[size_t(y) * pic.width + x];
      // Channels stay in r, g, b order instead of OpenCV's usual b, g, r; this works because the
      // fill colour below is given in the same order.
      pristine.at<cv::Vec3b>(y, x) = cv::Vec3b(p.r, p.g, p.b);
    }
  int cvArea = 0;
  std::vector<Rgba32> plain;
  // Taken from the untouched source, since the container has already been painted by the check
  // above.
  const Rgba32 target = pic.pixels[size_t(sy) * pic.width + sx];
  // In each pair the first function restores and the second is timed. Without the restore, later
  // runs would start on an area that is already painted. The medians come back in the order of the
  // pairs.
  const std::vector<double> t = bench::MedianSecondsInTurns(kReps, {
      {[&] { std::copy(pic.pixels.begin(), pic.pixels.end(), c.getPixels().begin()); },
       [&] { c.PaintBucketTool(sx, sy, kPaint); }},
      {[&] { pristine.copyTo(work); },
       [&] {
         cvArea = cv::floodFill(work, cv::Point(sx, sy), cv::Scalar(kPaint.r, kPaint.g, kPaint.b), nullptr,
                                cv::Scalar(), cv::Scalar(), 4);
       }},
      {[&] { plain = pic.pixels; }, [&] { Recolour(plain, target, kPaint); }},
  });
  const double ours = t[0], opencv = t[1], floor = t[2];
  long ourArea = 0;
  // Counts over the whole picture after the last timed fill, so pixels that had the paint colour
  // beforehand are included, whereas OpenCV returns only the area it repainted.
  for (Rgba32 p : c.getPixels()) ourArea += FillAlgorithm::compare(p, kPaint);

  std::printf("%-14s filled %ld pixels (OpenCV %d)\n", name.c_str(), ourArea, cvArea);
  bench::PrintPair(name + " PaintBucketTool", ours, "cv::floodFill", opencv);
  bench::PrintPair(name + " PaintBucketTool", ours, "recolour pass", floor);
  bool ok = bench::Ratio("fill_" + name + "_vs_opencv", ours / opencv, "<=", 0.8);
  // Ratio stands before && so that this goal is evaluated even when the first one failed. At 10 ms
  // for the recolouring pass, the fill may take up to 25 ms.
  ok = bench::Ratio("fill_" + name + "_vs_recolour", ours / floor, "<=", 2.5) && ok;
  return ok && same;
}

}  // namespace

int main() {
  constexpr int kSize = 2048;
  bool ok = true;
  ok = Run("open2048", benchpics::Open(kSize, kSize), kSize / 2, kSize / 2) && ok;
  {
    const benchpics::Picture maze = benchpics::Maze(kSize, kSize, 16, 2024);
    const auto [x, y] = benchpics::WhiteNear(maze, kSize / 2, kSize / 2);
    ok = Run("maze2048", maze, x, y) && ok;
  }
  {
    // Filled in through the pointer by ColouringPage, so the page must be made before the seed is
    // read.
    std::pair<int, int> seed;
    const benchpics::Picture page = benchpics::ColouringPage(kSize, kSize, 7, &seed);
    ok = Run("page2048", page, seed.first, seed.second) && ok;
  }
  return ok ? 0 : 1;
}
