// BradleyLocalTreshold on a 2048 x 2048 RGBA scan against OpenCV's cvtColor to grey followed
// by adaptiveThreshold (mean, block 41), and ConvertToPureBW against a plain per-pixel loop.
// Both of ours include their upload of the whole buffer to the texture, so the plain loop does
// the same upload. OpenCV runs on one thread, as the conversion does inside the app. Before
// the timings, both results are checked bit for bit against the transcription kept with the
// tests.
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

#include "../../tests/coloring/reference_paint.h"
#include "coloring/drawable_texture_container.h"
#include "common/ratio.h"
#include "fill/bench_pictures.h"

namespace {

using arbook::DrawableTextureContainer;
using arbook::PictureSource;
using arbook::Rgba32;

constexpr int kReps = 15;


// A colouring page as a phone camera sees it: uneven light, a tint, sensor noise, soft alpha.
benchpics::Picture Scan(int size) {
  std::pair<int, int> unused;
  benchpics::Picture p = benchpics::ColouringPage(size, size, 11, &unused);
  std::mt19937 rng(3);
  std::normal_distribution<float> noise(0.0f, 9.0f);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      Rgba32& c = p.At(x, y);
      const float light = 0.55f + 0.4f * float(x + y) / (2.0f * size);
      const float ink = c.r == 0 ? 40.0f : 235.0f;
      auto ch = [&](float k) { return static_cast<uint8_t>(std::clamp(ink * light * k + noise(rng), 0.0f, 255.0f)); };
      c = Rgba32{ch(1.0f), ch(0.97f), ch(0.9f), static_cast<uint8_t>(200 + rng() % 56)};
    }
  return p;
}

bool Identical(std::span<const Rgba32> a, const std::vector<Rgba32>& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

}  // namespace

int main() {
  constexpr int kSize = 2048;
  const benchpics::Picture scan = Scan(kSize);
  auto made = DrawableTextureContainer::Create(PictureSource{kSize, kSize, scan.pixels}, false, false);
  if (!made.container) {
    std::printf("%s\n", made.error.c_str());
    return 1;
  }
  DrawableTextureContainer& c = *made.container;
  auto restore = [&] { std::copy(scan.pixels.begin(), scan.pixels.end(), c.getPixels().begin()); };

  // Bit for bit against the transcription, at full size.
  arbook::reference::Picture expected{kSize, kSize, scan.pixels};
  arbook::reference::BradleyLocalTreshold(expected);
  restore();
  c.BradleyLocalTreshold();
  const bool bradleySame = Identical(c.getPixels(), expected.pixels);
  expected.pixels = scan.pixels;
  arbook::reference::ConvertToPureBW(expected, 0.8f);
  restore();
  c.ConvertToPureBW(0.8f);
  const bool ratioSame = Identical(c.getPixels(), expected.pixels);
  std::printf("BradleyLocalTreshold identical to the transcription: %s\n", bradleySame ? "yes" : "NO");
  std::printf("ConvertToPureBW identical to the transcription: %s\n", ratioSame ? "yes" : "NO");

  cv::setNumThreads(1);
  cv::Mat rgba(kSize, kSize, CV_8UC4, const_cast<Rgba32*>(scan.pixels.data())), grey, bw;
  std::vector<Rgba32> plain;
  arbook::TexturePtr plainTexture = arbook::Texture2D::Create(kSize, kSize);
  const std::vector<double> t = bench::MedianSecondsInTurns(kReps, {
      {restore, [&] { c.BradleyLocalTreshold(); }},
      {[] {},
       [&] {
         cv::cvtColor(rgba, grey, cv::COLOR_RGBA2GRAY);
         cv::adaptiveThreshold(grey, bw, 255, cv::ADAPTIVE_THRESH_MEAN_C, cv::THRESH_BINARY, 41, 0);
       }},
      {restore, [&] { c.ConvertToPureBW(0.8f); }},
      {[&] { plain = scan.pixels; },
       [&] {
         for (Rgba32& p : plain) {
           const float v = static_cast<float>(p.r + p.g + p.b) / 765.0f;
           p = v > 0.8f ? DrawableTextureContainer::WHITE : DrawableTextureContainer::BLACK;
         }
         plainTexture->SetPixels32(plain);
         plainTexture->Apply();
       }},
  });
  const double bradley = t[0], opencv = t[1], ratio = t[2], loop = t[3];

  bench::PrintPair("BradleyLocalTreshold 2048", bradley, "cvtColor+adaptiveThreshold", opencv);
  bench::PrintPair("ConvertToPureBW 2048", ratio, "plain per-pixel loop", loop);
  bool ok = bench::Ratio("bradley2048_vs_opencv", bradley / opencv, "<=", 1.0);
  ok = bench::Ratio("purebw2048_vs_plain_loop", ratio / loop, "<=", 1.0) && ok;
  return ok && bradleySame && ratioSame ? 0 : 1;
}
