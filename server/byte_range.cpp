/*
 * Turns a Range header and a file size into the whole file, one inclusive span of bytes, or a
 * refusal. AnswerRange() trims and splits the header, counts its non-empty elements and hands the
 * digits around the dash to Number(). Syntax trouble falls back to the whole file; a well-formed
 * range that holds no byte of the file is unsatisfiable.
 */
#include "server/byte_range.h"

#include <limits>
#include <optional>
#include <string_view>

#include "server/http_message.h"

namespace arbook {

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Digits only; a value past 64 bits saturates (a last byte beyond any file means "to the end").
std::optional<std::uint64_t> Number(std::string_view s) {
  if (s.empty()) return std::nullopt;
  std::uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    // Tests before multiplying, as v * 10 + digit would wrap. For 18446744073709551616 the last
    // step has v = 1844674407370955161 and a bound of 1844674407370955160, so v becomes the
    // maximum and stays there for further digits.
    if (v > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
      v = std::numeric_limits<std::uint64_t>::max();
    } else {
      v = v * 10 + digit;
    }
  }
  return v;
}

}  // namespace

RangeAnswer AnswerRange(std::string_view header, std::uint64_t size) {
  RangeAnswer whole;
  header = Trim(header);
  const std::size_t equals = header.find('=');
  if (equals == std::string_view::npos || !EqualsIgnoringCase(Trim(header.substr(0, equals)), "bytes")) return whole;
  std::string_view list = header.substr(equals + 1);
  std::string_view only;
  int specs = 0;
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    const std::string_view spec = Trim(list.substr(0, comma));
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    if (spec.empty()) continue;  // empty list elements are allowed
    ++specs;
    only = spec;
  }
  // Several ranges: the whole file, which is always a correct answer.
  if (specs != 1) return whole;
  const std::size_t dash = only.find('-');
  if (dash == std::string_view::npos) return whole;
  const std::string_view from = only.substr(0, dash), to = only.substr(dash + 1);
  RangeAnswer r;
  if (from.empty()) {
    const auto suffix = Number(to);
    if (!suffix) return whole;
    if (*suffix == 0 || size == 0) {
      r.kind = RangeAnswer::Kind::Unsatisfiable;
      return r;
    }
    r.kind = RangeAnswer::Kind::Part;
    // For 1000 bytes, "bytes=-200" gives 800 to 999, and "bytes=-5000" gives 0 to 999.
    r.first = *suffix >= size ? 0 : size - *suffix;
    r.last = size - 1;
    return r;
  }
  const auto first = Number(from);
  if (!first) return whole;
  std::uint64_t last = std::numeric_limits<std::uint64_t>::max();
  if (!to.empty()) {
    const auto given = Number(to);
    // A reversed range such as 5-2 is malformed, not unsatisfiable, hence the whole file.
    if (!given || *given < *first) return whole;
    last = *given;
  }
  // An empty file always ends here, so size - 1 below cannot wrap.
  if (*first >= size) {
    r.kind = RangeAnswer::Kind::Unsatisfiable;
    return r;
  }
  r.kind = RangeAnswer::Kind::Part;
  r.first = *first;
  r.last = std::min(last, size - 1);
  return r;
}

}  // namespace arbook
