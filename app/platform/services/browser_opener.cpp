/*
 * Decides whether a text is an http or https address with a host; every character is checked
 * before the scheme is looked at.
 */
#include "platform/services/browser_opener.h"

#include <cctype>

namespace arbook {

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  // Only text is lowered, so prefix must be given in lower case.
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

bool IsWebAddress(std::string_view url) {
  for (char c : url) {
    // Unsigned, so that bytes of 0x80 and up do not turn negative and count as control characters.
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return false;
  }
  std::size_t rest = 0;
  if (StartsWithNoCase(url, "https://")) {
    rest = 8;
  } else if (StartsWithNoCase(url, "http://")) {
    rest = 7;
  } else {
    return false;
  }
  // A host must follow the scheme; "http:///x" has none.
  return rest < url.size() && url[rest] != '/';
}

}  // namespace arbook
