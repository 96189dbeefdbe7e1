#pragma once
// Loops in a graph of folders, each edge carrying where it comes from ("path:line") and what it
// is ("includes app/x/y.h", "allows app/x").
#include <map>
#include <string>
#include <vector>

namespace arbook::arrows {

struct Edge {
  std::string where;
  std::string what;
};

// From folder to folder; the first edge seen between two folders stands for all of them.
using FolderGraph = std::map<std::string, std::map<std::string, Edge>>;

// One problem per loop (per set of folders on it), "where: loop between folders a -> b -> a (...)".
void FindLoops(const FolderGraph& graph, std::vector<std::string>& problems);

}  // namespace arbook::arrows
