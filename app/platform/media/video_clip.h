#pragma once
// A video clip: its name, its length, and where its container bytes live, so that a player can
// decode it in place. A clip from a bundle points into the bundle file (the entry is stored
// uncompressed); a clip from a plain file covers the whole file.
//
// Lengths are read from the container by the video probe service (Service<VideoProbe>), which a
// host installs in hosts/common (the FFmpeg backend).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/service.h"

namespace arbook {

class VideoClip {
 public:
  std::string name;     // the asset name without folder and extension
  double length = 0;    // seconds
  std::string path;     // file holding the container bytes
  std::uint64_t offset = 0;  // first byte of the container in that file
  std::uint64_t size = 0;    // number of container bytes from offset

  // A clip for the whole file at path, named after the file; null when the file is missing or
  // its length cannot be read.
  static std::shared_ptr<VideoClip> FromFile(const std::string& path);

  // Reads the length of the video in the byte range [offset, offset + size) of the file, without
  // decoding; nullopt when it is no readable video or no probe is installed. Any thread.
  static std::optional<double> ProbeLength(const std::string& path, std::uint64_t offset,
                                           std::uint64_t size);
};

// The video probe service: reads the length of a container without decoding. An
// implementation must be safe to call from any thread.
class VideoProbe {
 public:
  static constexpr const char* kServiceName = "video probe";
  virtual ~VideoProbe() = default;
  // The length in seconds of the video in [offset, offset + size) of the file; nullopt when it
  // is no readable video.
  virtual std::optional<double> Length(const std::string& path, std::uint64_t offset, std::uint64_t size) const = 0;
};

using VideoClipPtr = std::shared_ptr<VideoClip>;

}  // namespace arbook
