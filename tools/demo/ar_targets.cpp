#include "demo/ar_targets.h"

#include <cstdio>

namespace arbook::demo {

namespace {

// The printed books: a 3:4 cover, square pages; the character pages are book pages too. Each
// fits on an A4 sheet with margins, so that the printable demo book holds them at their size.
constexpr double kCoverWidth = 0.18, kCoverHeight = 0.24;
constexpr double kPageSize = 0.18;

std::string Name(int book, const char* part) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "BK%02d_%s", book, part);
  return buf;
}

}  // namespace

std::vector<DemoTarget> DemoTargets() {
  std::vector<DemoTarget> targets;
  for (int book = 1; book <= 3; ++book) {
    targets.push_back({Name(book, "00"), kCoverWidth, kCoverHeight});
    for (int page = 1; page <= 9; ++page) {
      char part[8];
      std::snprintf(part, sizeof part, "%02d", page);
      targets.push_back({Name(book, part), kPageSize, kPageSize});
    }
    for (const char* part : {"CHA02", "CHA03", "CHA04"}) targets.push_back({Name(book, part), kPageSize, kPageSize});
  }
  return targets;
}

std::string TargetListText() {
  std::string text = "# name width height (printed size in metres)\n";
  for (const DemoTarget& t : DemoTargets()) {
    char line[96];
    std::snprintf(line, sizeof line, "%s %.3f %.3f\n", t.name.c_str(), t.width, t.height);
    text += line;
  }
  return text;
}

}  // namespace arbook::demo
