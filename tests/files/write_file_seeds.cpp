// Writes the file parsers' starting files into DIR/seeds and makes an empty DIR/work.
#include <filesystem>
#include <fstream>
#include <iostream>

#include "files/file_parsers_fuzz.h"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  if (argc != 2) {
    std::cerr << "usage: file_seed_writer DIR\n";
    return 2;
  }
  const fs::path dir = argv[1];
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir / "seeds");
  fs::create_directories(dir / "work");
  int n = 0;
  for (const std::string& seed : arbook::test::OwnFileSeeds())
    std::ofstream(dir / "seeds" / ("seed" + std::to_string(n++)), std::ios::binary) << seed;
  return 0;
}
