/*
 * Turns a reference picture into a paint container and compares pixel buffers with a readable
 * failure text. Suites make the container first, paint it and the reference picture separately,
 * then pass both buffers to the comparison.
 */
#pragma once
// Shared by the paint engine suites: containers made from test pictures, and pixel comparison
// that names the first differing pixel instead of dumping whole buffers.
#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <sstream>

#include "coloring/drawable_texture_container.h"
#include "reference_paint.h"

namespace arbook::testing_support {

// Creation errors are recorded with EXPECT, because ASSERT cannot be used in a function that
// returns a value. The explicit move is needed: a member of a local object is not moved on return
// by itself, and a unique_ptr cannot be copied.
inline std::unique_ptr<DrawableTextureContainer> MakeContainer(const reference::Picture& p) {
  auto made = DrawableTextureContainer::Create(PictureSource{p.width, p.height, p.pixels}, false, false);
  EXPECT_TRUE(made.container) << made.error;
  return std::move(made.container);
}

// The casts make the stream print numbers; bytes would come out as characters.
inline std::string Describe(Rgba32 c) {
  std::ostringstream s;
  s << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
  return s.str();
}

// The width only serves to name a position: with width 40, index 83 is reported as (3, 2). Buffers
// of different sizes fail before any pixel is read.
inline ::testing::AssertionResult SamePixels(std::span<const Rgba32> actual,
                                             std::span<const Rgba32> expected, int width) {
  if (actual.size() != expected.size())
    return ::testing::AssertionFailure() << "sizes " << actual.size() << " vs " << expected.size();
  for (size_t i = 0; i < actual.size(); ++i) {
    if (!(actual[i] == expected[i])) {
      size_t differing = 0;
      // Counting can start at i, since the pixels before it were equal.
      for (size_t k = i; k < actual.size(); ++k) differing += !(actual[k] == expected[k]);
      return ::testing::AssertionFailure()
             << "pixel (" << i % width << ", " << i / width << ") is " << Describe(actual[i])
             << ", expected " << Describe(expected[i]) << "; " << differing << " pixels differ";
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace arbook::testing_support
