// libFuzzer target for the scan record reader: any bytes either are refused or give books that
// write back and read again the same. Built with clang's fuzzer runtime (see CMakeLists.txt).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "scan/scan_record_codec.h"

namespace {

bool Same(const std::vector<arbook::BookInfo>& a, const std::vector<arbook::BookInfo>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].book != b[i].book || a[i].infos.size() != b[i].infos.size()) return false;
    for (size_t j = 0; j < a[i].infos.size(); ++j) {
      if (a[i].infos[j].page != b[i].infos[j].page || a[i].infos[j].isScanned != b[i].infos[j].isScanned) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto books = arbook::DecodeScanRecord(bytes);
  if (!books) return 0;
  auto again = arbook::DecodeScanRecord(arbook::EncodeScanRecord(*books));
  if (!again || !Same(*again, *books)) __builtin_trap();
  return 0;
}
