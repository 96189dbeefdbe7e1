#pragma once
// Desktop share sheet and photo gallery (freedesktop conventions).
//   ShareSheet   - hands the file to the desktop opener, `xdg-open PATH`, started directly
//                  (no shell), so the path is one argument whatever it holds.
//   PhotoGallery - a folder per album under the user's pictures folder ($XDG_PICTURES_DIR,
//                  else $HOME/Pictures); the file is written to a temporary file and renamed.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/services/photo_gallery.h"
#include "platform/services/share_sheet.h"

namespace arbook::xdg {

class XdgShareSheet : public ShareSheet {
 public:
  bool ShareFile(const std::string& path, const std::string& subject, const std::string& text) override;
};

class XdgPhotoGallery : public PhotoGallery {
 public:
  void SaveImage(std::span<const std::uint8_t> bytes, const std::string& album, const std::string& fileName) override;
  // The file that album and fileName map to; nullopt when there is no pictures folder or the album or
  // file name could leave it.
  static std::optional<std::string> FileFor(const std::string& album, const std::string& fileName);
};

// Installs both into their service slots; process-wide.
void Install();

}  // namespace arbook::xdg
