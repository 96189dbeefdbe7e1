// arbook-pack IN_DIR OUT_FILE: packs the files under IN_DIR into the bundle OUT_FILE.
#include <cstdio>
#include <string>

#include "pack/bundle_packer.h"

// Runs the collecting and packing steps separately so that it can report the number of assets at
// the end. Exit status 2 means wrong arguments, 1 an empty or failed collection or a failed write.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: arbook-pack IN_DIR OUT_FILE\n");
    return 2;
  }
  std::string error;
  const auto sources = arbook::pack::CollectFolder(argv[1], &error);
  if (sources.empty()) {
    std::fprintf(stderr, "arbook-pack: %s\n", error.empty() ? "no files to pack" : error.c_str());
    return 1;
  }
  if (!arbook::pack::PackFiles(sources, argv[2], &error)) {
    std::fprintf(stderr, "arbook-pack: %s\n", error.c_str());
    return 1;
  }
  std::printf("%s: %zu assets\n", argv[2], sources.size());
  return 0;
}
