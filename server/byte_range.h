#pragma once
// The Range header of a GET as this server answers it: one satisfiable range gives 206 with
// exactly those bytes, an unsatisfiable one 416, and anything else (no header, a unit other
// than bytes, a malformed header, several ranges) the whole file with 200.
#include <cstdint>
#include <string_view>

namespace arbook {

struct RangeAnswer {
  enum class Kind { Whole, Part, Unsatisfiable };
  Kind kind = Kind::Whole;
  std::uint64_t first = 0;  // the part's first and last byte, inclusive
  std::uint64_t last = 0;
};

RangeAnswer AnswerRange(std::string_view header, std::uint64_t size);

}  // namespace arbook
