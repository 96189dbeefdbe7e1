/*
 * Compares two pictures in one pass over their pixels, judging each pixel by its worst channel,
 * and words the result for a report.
 */
#include "hosts/common/picture_difference.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace arbook {

PictureDifference PictureDifference::Of(const Picture& a, const Picture& b) {
  PictureDifference d;
  // The pixel counts are checked too, since one index walks both arrays below.
  d.sameSize = a.width == b.width && a.height == b.height && a.pixels.size() == b.pixels.size() &&
               a.pixels.size() == static_cast<std::size_t>(a.width) * a.height;
  if (!d.sameSize) return d;
  long long near = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) {
    const Color32 p = a.pixels[i], q = b.pixels[i];
    // Channel differences of 10, 0, 3 and 0 make 10, which counts as neither near nor beyond far.
    const int m = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b), std::abs(p.a - q.a)});
    d.worst = std::max(d.worst, m);
    near += m <= 8;
    d.beyondFar += m > 32;
  }
  // Two empty pictures count as fully near, which also avoids dividing by zero.
  d.withinNear = a.pixels.empty() ? 1 : static_cast<double>(near) / static_cast<double>(a.pixels.size());
  return d;
}

std::string PictureDifference::Describe() const {
  if (!sameSize) return "pictures of different sizes";
  char line[160];
  std::snprintf(line, sizeof line, "worst difference %d/255, %.3f %% of pixels within 8/255, %lld beyond 32/255", worst,
                withinNear * 100, beyondFar);
  return line;
}

}  // namespace arbook
