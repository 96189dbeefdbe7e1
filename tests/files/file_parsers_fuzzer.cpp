// libFuzzer target for the parsers of files from disk (file_parsers_fuzz.h).
#include "files/file_parsers_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!arbook::test::ParseOwnFile(data, size)) __builtin_trap();
  return 0;
}
