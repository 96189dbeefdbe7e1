#pragma once
// Sim backend of the video decoding service (VideoDecoding, media/video_decoder.h).
// Implements:
//   - pictures that follow the player's clock at kFrameRate a second: a picture is reported
//     whenever the player's position reaches a new one, and after a seek on the next frame
//     (never in the frame of the seek itself), without pixels: the target is left as it is;
//   - no sound track.
// Records, for tests, the clips its decoders were given and the seeks they were asked for.
#include <memory>
#include <string>
#include <vector>

#include "platform/media/video_decoder.h"

namespace arbook {

class SimVideoDecoding final : public VideoDecoding {
 public:
  static constexpr double kFrameRate = 25;

  std::unique_ptr<VideoDecoder> CreateDecoder() override;

  void Reset();
  // Names of the clips opened, in order ("" for a close).
  const std::vector<std::string>& opened() const { return opened_; }
  // Positions sought, in order.
  const std::vector<double>& seeks() const { return seeks_; }

 private:
  friend class SimVideoDecoder;
  std::vector<std::string> opened_;
  std::vector<double> seeks_;
};

}  // namespace arbook
