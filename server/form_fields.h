#pragma once
// Decoding of what a request carries as text: percent-encoded paths and
// application/x-www-form-urlencoded bodies, and the check that a field is clean text.
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace arbook {

// Percent-decodes `s`; '+' becomes a blank only in form fields. Null for a malformed escape.
std::optional<std::string> PercentDecode(std::string_view s, bool plusIsBlank);

// The fields of a form body; the first of repeated names wins. A malformed pair is skipped.
std::map<std::string, std::string> ParseFormBody(std::string_view body);

// Well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF) without NUL:
// what both account stores keep exactly as sent.
bool IsCleanText(std::string_view s);

}  // namespace arbook
