#pragma once
// Randomized comparisons of the fill with the transcription, shared by the suite of the
// default build and the one of the portable block code.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "coloring/drawable_texture_container.h"
#include "coloring/fill_algorithm.h"
#include "paint_support.h"
#include "reference_paint.h"
#include "test_pictures.h"

namespace arbook::testing_support {

// The first white pixel at or after (x, y) in reading order.
inline std::pair<int, int> FirstWhiteFrom(const reference::Picture& p, int x, int y) {
  for (int i = y * p.width + x; i < static_cast<int>(p.pixels.size()); ++i)
    if (reference::Equal(p.pixels[i], reference::kWhite)) return {i % p.width, i / p.width};
  return {x, y};
}

// Many pictures and seeds, several fills one after another on each, so later fills meet the
// colours of earlier ones; everything is compared with the transcription after every fill.
inline void CompareRandomFills(std::uint32_t seed, int rounds) {
  std::mt19937 rng(seed);
  int fills = 0, started = 0;
  for (int round = 0; round < rounds; ++round) {
    const bool big = round % 40 == 0;
    const int w = big ? 500 + rng() % 300 : 1 + rng() % (round % 3 == 0 ? 12 : 150);
    const int h = big ? 500 + rng() % 300 : 1 + rng() % (round % 5 == 0 ? 12 : 150);
    reference::Picture expected;
    switch (rng() % 4) {
      case 0: expected = testpics::Maze(w, h, 2 + rng() % 12, rng(), (rng() % 4) * 0.1); break;
      case 1: expected = testpics::Noise(w, h, 0.02 + (rng() % 45) / 100.0, rng()); break;
      case 2: expected = testpics::OpenArea(w, h, rng()); break;
      default: expected = testpics::Solid(w, h, reference::kWhite); break;
    }
    if (rng() % 3 == 0) testpics::ScrambleAlpha(expected, rng());
    auto c = MakeContainer(expected);
    const std::vector<Rgba32> palette = {{255, 0, 0, 255}, {0, 128, 255, 255}, {1, 1, 1, 255},
                                         {255, 255, 255, 255}, {0, 0, 0, 255}, {9, 200, 9, 3}};
    for (int f = 0; f < 8; ++f) {
      const int x = static_cast<int>(rng() % (w + 2)) - 1;
      const int y = static_cast<int>(rng() % (h + 2)) - 1;
      Rgba32 color = palette[rng() % palette.size()];
      if (rng() % 5 == 0) color = Rgba32{uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), uint8_t(rng())};
      if (rng() % 6 == 0 && x >= 0 && y >= 0 && x < w && y < h) {
        color = expected.pixels[y * w + x];
        color.a ^= 0x5A;
      }
      const bool onBlack = rng() % 4 == 0;
      const bool want = reference::Fill(expected, x, y, color, onBlack).result;
      const bool got = FillAlgorithm::fillImageWithContainer(x, y, *c, color, onBlack);
      ++fills;
      started += want;
      ASSERT_EQ(got, want) << "round " << round << " fill " << f;
      ASSERT_TRUE(SamePixels(c->getPixels(), expected.pixels, w)) << "round " << round << " fill " << f;
    }
  }
  EXPECT_GT(started, fills / 3);
}

// Cutting fills off after every possible number of entries shows the queue order itself: the
// pixels left at each cut are those of the transcription.
inline void CompareCutOffs(std::uint32_t seed, int rounds) {
  constexpr Rgba32 paint{200, 30, 40, 128};
  std::mt19937 rng(seed);
  int cuts = 0;
  for (int round = 0; round < rounds; ++round) {
    const int w = 6 + rng() % 40, h = 6 + rng() % 40;
    reference::Picture original;
    switch (round % 3) {
      case 0: original = testpics::Maze(w, h, 2 + rng() % 4, rng(), 0.4); break;
      case 1: original = testpics::Noise(w, h, 0.1 + (rng() % 30) / 100.0, rng()); break;
      default: original = testpics::OpenArea(w, h, rng()); break;
    }
    const auto [x, y] = FirstWhiteFrom(original, rng() % w, rng() % h);
    reference::Picture full = original;
    const int needed = reference::Fill(full, x, y, paint, false).entriesTaken;
    for (int limit = 0; limit <= needed; ++limit) {
      reference::Picture expected = original;
      reference::Fill(expected, x, y, paint, false, limit);
      auto c = MakeContainer(original);
      FillAlgorithm::fillImageWithContainer(x, y, *c, paint, false, limit);
      ASSERT_TRUE(SamePixels(c->getPixels(), expected.pixels, w)) << "round " << round << " limit " << limit;
      ++cuts;
    }
  }
  EXPECT_GT(cuts, 1000);
}

// Pictures tall enough for the fill to read them in several bands, some with target-coloured
// pixels of other alphas, cut off at limits spread over the whole fill: what a cut leaves must
// not depend on where the bands fall.
inline void CompareTallCutOffs(std::uint32_t seed, int rounds) {
  constexpr Rgba32 paint{20, 160, 90, 255};
  std::mt19937 rng(seed);
  int cuts = 0;
  for (int round = 0; round < rounds; ++round) {
    const int w = 48 + rng() % 40, h = 1800 + rng() % 600;
    reference::Picture original = round % 2 == 0 ? testpics::Maze(w, h, 3 + rng() % 3, rng(), 0.3)
                                                 : testpics::Noise(w, h, 0.2 + (rng() % 20) / 100.0, rng());
    if (round % 3 == 1) testpics::ScrambleAlpha(original, rng());
    const auto [x, y] = FirstWhiteFrom(original, rng() % w, h / 2 + rng() % (h / 2));
    reference::Picture full = original;
    const int needed = reference::Fill(full, x, y, paint, false).entriesTaken;
    std::vector<int> limits{0, 1, needed - 1, needed, needed + 1};
    for (int k = 1; k < 12; ++k) limits.push_back(static_cast<int>(static_cast<long long>(needed) * k / 12));
    for (int limit : limits) {
      if (limit < 0) continue;
      reference::Picture expected = original;
      reference::Fill(expected, x, y, paint, false, limit);
      auto c = MakeContainer(original);
      FillAlgorithm::fillImageWithContainer(x, y, *c, paint, false, limit);
      ASSERT_TRUE(SamePixels(c->getPixels(), expected.pixels, w)) << "round " << round << " limit " << limit;
      ++cuts;
    }
  }
  EXPECT_GE(cuts, rounds * 10);
}

}  // namespace arbook::testing_support
