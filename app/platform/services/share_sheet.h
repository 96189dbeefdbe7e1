#pragma once
// The device's share sheet: offers one file to the apps the user can send it to. Whether the
// sheet could be opened is reported; what the sheet or the user then does is not.
#include <string>

namespace arbook {

class ShareSheet {
 public:
  static constexpr const char* kServiceName = "share sheet";
  virtual ~ShareSheet() = default;
  // Opens the sheet for the file at path, with a subject line and a message text; false when
  // the device has no sheet to open (the caller tells the user).
  virtual bool ShareFile(const std::string& path, const std::string& subject, const std::string& text) = 0;
};

}  // namespace arbook
