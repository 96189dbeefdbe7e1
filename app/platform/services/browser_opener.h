#pragma once
// Opening a web page in the device's browser. Only absolute http and https addresses are
// opened; anything else (a file, a custom scheme, a text with blanks or control characters)
// is refused, so a setting cannot make the app start some other program.
#include <string>
#include <string_view>

namespace arbook {

class BrowserOpener {
 public:
  static constexpr const char* kServiceName = "browser opener";
  virtual ~BrowserOpener() = default;

  // True when the page was handed to the browser.
  virtual bool OpenUrl(const std::string& url) = 0;
};

// "http://" or "https://" (scheme in any case) followed by a host, and no blanks or control
// characters anywhere.
bool IsWebAddress(std::string_view url);

}  // namespace arbook
