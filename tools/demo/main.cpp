// arbook-demo --out DIR [--jobs N]: writes the demo content (bundles, covers, title texts,
// sounds, UI pictures) under DIR, keeping whatever is already there. See demo_content.h for
// the layout.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "demo/demo_content.h"

extern "C" {
#include <libavutil/log.h>
}

int main(int argc, char** argv) {
  std::string out;
  int jobs = static_cast<int>(std::thread::hardware_concurrency());
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else if (a == "--jobs" && i + 1 < argc) {
      jobs = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: arbook-demo --out DIR [--jobs N]\n");
      return 2;
    }
  }
  if (out.empty()) {
    std::fprintf(stderr, "usage: arbook-demo --out DIR [--jobs N]\n");
    return 2;
  }
  av_log_set_level(AV_LOG_ERROR);
  const auto result = arbook::demo::WriteDemoContent(out, jobs > 0 ? jobs : 1,
                                                     [](const std::string& line) { std::printf("%s\n", line.c_str()); });
  for (const auto& e : result.errors) std::fprintf(stderr, "arbook-demo: %s\n", e.c_str());
  std::printf("arbook-demo: %d written, %d kept in %s\n", result.written, result.kept, out.c_str());
  return result.errors.empty() ? 0 : 1;
}
