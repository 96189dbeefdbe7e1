// Writes the fuzzer's starting files into DIR/seeds and makes an empty DIR/work for what it
// finds: the record written out by hand, its inline form, and a first run's record.
#include <filesystem>
#include <fstream>
#include <iostream>

#include "nrbf/sample_records.h"
#include "scan/scan_record_codec.h"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  if (argc != 2) {
    std::cerr << "usage: nrbf_seed_writer DIR\n";
    return 2;
  }
  fs::path dir = argv[1];
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir / "seeds");
  fs::create_directories(dir / "work");
  std::vector<arbook::BookInfo> firstRun;
  for (int b = 1; b <= 3; ++b) {
    arbook::BookInfo book{b, {}};
    for (int p = 1; p <= 9; ++p) book.infos.push_back({p, p == 1});
    firstRun.push_back(book);
  }
  const std::pair<const char*, std::string> seeds[] = {
      {"small", arbook::samples::Join(arbook::samples::SmallRecordTable())},
      {"inline", arbook::samples::Join(arbook::samples::InlineFormTable())},
      {"first_run", arbook::EncodeScanRecord(firstRun)},
  };
  for (const auto& [name, bytes] : seeds) {
    std::ofstream out(dir / "seeds" / name, std::ios::binary);
    out << bytes;
    if (!out) {
      std::cerr << "cannot write " << (dir / "seeds" / name) << "\n";
      return 1;
    }
  }
  return 0;
}
