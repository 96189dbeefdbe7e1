#pragma once
// Sim share sheet and photo gallery: nothing leaves the process; every call is recorded so
// tests and the driver's dump can show what the app handed over.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/services/photo_gallery.h"
#include "platform/services/share_sheet.h"

namespace arbook {

class SimShareSheet : public ShareSheet {
 public:
  struct Call {
    std::string path, subject, text;
  };
  bool ShareFile(const std::string& path, const std::string& subject, const std::string& text) override {
    calls.push_back({path, subject, text});
    return available;
  }
  std::vector<Call> calls;
  // False: a device without a share sheet.
  bool available = true;
};

class SimPhotoGallery : public PhotoGallery {
 public:
  struct Call {
    std::string album, fileName;
    std::vector<std::uint8_t> bytes;
  };
  void SaveImage(std::span<const std::uint8_t> bytes, const std::string& album, const std::string& fileName) override {
    calls.push_back({album, fileName, {bytes.begin(), bytes.end()}});
  }
  std::vector<Call> calls;
};

}  // namespace arbook
