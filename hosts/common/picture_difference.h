#pragma once
// How far two pictures of one size differ, pixel by pixel: what the GL pipeline is held to
// against the CPU renderer (at least 99.5 % of the pixels within 8/255 in every channel, the
// rest within 32/255).
#include <string>

#include "platform/media/picture_codec.h"

namespace arbook {

struct PictureDifference {
  bool sameSize = false;
  int worst = 0;            // the largest channel difference, of 255
  double withinNear = 0;    // the share of pixels within 8/255 in every channel
  long long beyondFar = 0;  // pixels more than 32/255 off in a channel

  static PictureDifference Of(const Picture& a, const Picture& b);
  bool Agrees() const { return sameSize && withinNear >= 0.995 && beyondFar == 0; }
  // "worst difference 3/255, 99.982 % of pixels within 8/255, 0 beyond 32/255"
  std::string Describe() const;
};

}  // namespace arbook
