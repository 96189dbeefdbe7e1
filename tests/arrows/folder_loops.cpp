/*
 * Walks a folder graph depth first and adds one problem line for each new loop. The current path
 * is kept beside the node states, so an edge to a node still on the path gives the loop as the
 * path's tail. Finished nodes are not entered again.
 */
#include "arrows/folder_loops.h"

#include <algorithm>
#include <set>

namespace arbook::arrows {

// Depth first; every edge back onto the current path closes one loop.
void FindLoops(const FolderGraph& graph, std::vector<std::string>& problems) {
  std::map<std::string, int> state;  // 1 on the path, 2 finished
  std::vector<std::string> path;
  std::set<std::set<std::string>> seen;
  auto visit = [&](auto&& self, const std::string& node) -> void {
    state[node] = 1;
    path.push_back(node);
    if (auto it = graph.find(node); it != graph.end()) {
      for (const auto& [next, edge] : it->second) {
        if (state[next] == 0) {
          self(self, next);
          continue;
        }
        if (state[next] != 1) continue;
        // With path x, a, b and an edge b to a, the loop is a, b; x only led there.
        std::vector<std::string> loop(std::find(path.begin(), path.end(), next), path.end());
        // A set ignores start and direction, so another loop over the same folders is dropped.
        if (!seen.insert(std::set<std::string>(loop.begin(), loop.end())).second) continue;
        loop.push_back(next);
        std::string chain, because;
        for (size_t i = 0; i + 1 < loop.size(); ++i) {
          const Edge& e = graph.at(loop[i]).at(loop[i + 1]);
          chain += loop[i] + " -> ";
          because += (i ? "; " : "") + e.where + " " + e.what;
        }
        problems.push_back(graph.at(loop[0]).at(loop[1]).where + ": loop between folders " + chain + next + " (" +
                           because + ")");
      }
    }
    path.pop_back();
    state[node] = 2;
  };
  for (const auto& [node, edges] : graph)
    if (state[node] == 0) visit(visit, node);
}

}  // namespace arbook::arrows
