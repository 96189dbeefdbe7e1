/*
 * Encodes form bodies and holds the request state that is common to the transfer backends. A
 * backend publishes code, headers and byte counts through the setters and then calls Finish once
 * the outcome is known, which fixes the error text that the accessors report.
 */
#include "platform/services/web_request.h"

namespace arbook {

namespace {

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

void AppendFormComponent(std::string& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // Bytes are read as unsigned so that c >> 4 stays within 0 to 15: 0xC3 becomes "%C3".
  for (unsigned char c : s) {
    const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '*' || c == '-' || c == '.' || c == '_';
    if (keep) {
      out.push_back(static_cast<char>(c));
    } else if (c == ' ') {
      out.push_back('+');
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0x0F]);
    }
  }
}

}  // namespace

std::string EncodeForm(const FormFields& fields) {
  std::string out;
  for (const auto& [name, value] : fields) {
    if (!out.empty()) out.push_back('&');
    AppendFormComponent(out, name);
    out.push_back('=');
    AppendFormComponent(out, value);
  }
  return out;
}

std::optional<std::string> WebRequest::GetResponseHeader(std::string_view name) const {
  // Searching from the back makes the last of several equal names win.
  for (auto it = headers_.rbegin(); it != headers_.rend(); ++it) {
    if (EqualsIgnoreCase(it->first, name)) return it->second;
  }
  return std::nullopt;
}

float WebRequest::downloadProgress() const {
  // Tested before the length, so a successful request without Content-Length still ends at 1.
  if (done_ && error_.empty()) return 1.0f;
  if (expectedBytes_ <= 0) return 0.0f;
  const double f = static_cast<double>(downloadedBytes_) / static_cast<double>(expectedBytes_);
  return static_cast<float>(f < 0 ? 0 : (f > 1 ? 1 : f));
}

void WebRequest::Finish(std::string networkErrorText, std::string statusLine) {
  // The first outcome stands; later calls change nothing.
  if (done_) return;
  done_ = true;
  if (!networkErrorText.empty()) {
    networkError_ = true;
    error_ = std::move(networkErrorText);
  } else if (responseCode_ >= 400) {
    error_ = statusLine.empty() ? "HTTP error " + std::to_string(responseCode_) : std::move(statusLine);
  }
}

}  // namespace arbook
