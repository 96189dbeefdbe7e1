#pragma once
// Scan progress of one book and of its pages.
#include <vector>

namespace arbook {

struct PageInfo {
  int page = 0;  // 1-based
  bool isScanned = false;
};

struct BookInfo {
  int book = 0;  // 1-based
  std::vector<PageInfo> infos;
};

}  // namespace arbook
