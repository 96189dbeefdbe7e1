#pragma once
// The device's photo gallery: stores picture bytes in a named album. Whatever the gallery
// reports is not examined by the app.
#include <cstdint>
#include <span>
#include <string>

namespace arbook {

class PhotoGallery {
 public:
  static constexpr const char* kServiceName = "photo gallery";
  virtual ~PhotoGallery() = default;
  // Stores the bytes of a picture file under fileName in the album.
  virtual void SaveImage(std::span<const std::uint8_t> bytes, const std::string& album, const std::string& fileName) = 0;
};

}  // namespace arbook
