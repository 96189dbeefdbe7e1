/*
 * Decodes request text and checks it. ParseFormBody() splits the raw body first and has
 * PercentDecode() turn each half into bytes, which may have any value, NUL included; IsCleanText()
 * is a separate step for callers that need valid text.
 */
#include "server/form_fields.h"

namespace arbook {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::string> PercentDecode(std::string_view s, bool plusIsBlank) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '%') {
      // Both digits must exist: "%41" passes with i = 0 and size 3, "%4" does not.
      if (i + 2 >= s.size()) return std::nullopt;
      const int hi = HexValue(s[i + 1]), lo = HexValue(s[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      out.push_back(static_cast<char>(hi * 16 + lo));
      i += 2;
    } else if (c == '+' && plusIsBlank) {
      out.push_back(' ');
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::map<std::string, std::string> ParseFormBody(std::string_view body) {
  std::map<std::string, std::string> fields;
  while (!body.empty()) {
    const std::size_t amp = body.find('&');
    // Splitting before decoding keeps escaped separators in the value: "a=1%262" gives a the value
    // "1&2".
    const std::string_view pair = body.substr(0, amp);
    body = amp == std::string_view::npos ? std::string_view() : body.substr(amp + 1);
    if (pair.empty()) continue;
    const std::size_t eq = pair.find('=');
    const auto name = PercentDecode(pair.substr(0, eq), true);
    // A name without an equals sign is a field with an empty value; only the first equals sign
    // splits, so "a=b=c" gives "b=c".
    const auto value = eq == std::string_view::npos ? std::optional<std::string>("")
                                                    : PercentDecode(pair.substr(eq + 1), true);
    if (!name || !value) continue;
    fields.emplace(*name, *value);
  }
  return fields;
}

bool IsCleanText(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const std::size_t n = s.size();
  for (std::size_t i = 0; i < n;) {
    const unsigned char c = p[i];
    if (c == 0) return false;
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t length;
    char32_t cp;
    // C0 and C1 could only begin overlong forms, so two-byte sequences start at C2.
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (i + length > n) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    // The lead byte alone cannot rule these out: E0 80 80 decodes to 0, ED A0 80 to D800 and F4 90
    // 80 80 to 110000, each refused here.
    if ((length == 3 && cp < 0x800) || (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += length;
  }
  return true;
}

}  // namespace arbook
