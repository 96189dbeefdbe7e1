#pragma once
// The demo's AR target database "BA_Bramkin": the target list the kits read
// (assets/BA_Bramkin/targets.txt, "NAME WIDTH HEIGHT" in metres). Per book: the cover
// BKnn_00, the pages BKnn_01 ... BKnn_09 and the character pages BKnn_CHA02 ... BKnn_CHA04.
#include <string>
#include <vector>

namespace arbook::demo {

struct DemoTarget {
  std::string name;
  double width = 0, height = 0;  // printed size in metres
};

// Every target in database order: book by book, cover, pages, then character pages.
std::vector<DemoTarget> DemoTargets();

// The text of targets.txt.
std::string TargetListText();

}  // namespace arbook::demo
