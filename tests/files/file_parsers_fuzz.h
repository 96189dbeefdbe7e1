#pragma once
// The parsers of files that come from disk, behind one entry for the fuzzer and the mutated
// corpus: the first byte picks the parser, the rest is the file. Each must refuse or accept
// without reading out of bounds, and what it accepts must hold together.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/backends/opencv/target_features.h"
#include "platform/media/picture_header.h"
#include "platform/media/wav.h"

namespace arbook::test {

// 0: the target feature file, 1: a WAV (header and samples), 2: a picture header.
inline constexpr int kFileParsers = 3;

// False when an accepted file does not hold together (the fuzzer then stops on it).
inline bool ParseOwnFile(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return true;
  const std::span<const std::uint8_t> file(data + 1, size - 1);
  switch (data[0] % kFileParsers) {
    case 0: {
      std::vector<opencv::TargetFeatures> targets;
      std::string error;
      if (!opencv::DecodeFeatureFile({file.begin(), file.end()}, targets, error)) return !error.empty();
      for (const auto& t : targets)
        if (t.descriptors.size() != t.keypoints.size() * opencv::TargetFeatures::kDescriptorBytes) return false;
      // What was read writes back to the same bytes.
      return opencv::EncodeFeatureFile(targets) == std::vector<std::uint8_t>(file.begin(), file.end());
    }
    case 1: {
      const auto header = ParseWavHeader(file);
      AudioClipPtr clip = DecodeWav(file, "fuzz");
      // The header reader accepts every file the decoder does, and the clip never holds more
      // than the header declares.
      if (clip && !header) return false;
      if (clip && static_cast<std::uint64_t>(clip->samples()) > header->frames) return false;
      return true;
    }
    default: {
      const auto header = picture_header::Parse(file);
      if (!header) return true;
      const auto verdict = picture_header::Check(*header);
      if (verdict == picture_header::Verdict::fits &&
          (header->width > picture_header::kMaxSide || header->height > picture_header::kMaxSide))
        return false;
      return true;
    }
  }
}

// Starting files for each parser, with the parser's byte in front.
std::vector<std::string> OwnFileSeeds();

}  // namespace arbook::test
