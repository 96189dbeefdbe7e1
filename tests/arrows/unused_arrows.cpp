/*
 * Starts from the table entries that includes already used, adds those that direct target links
 * use, and returns one message for each remaining entry, in row order. Rows are matched by their
 * index in the table, the key both sources share.
 */
#include "arrows/unused_arrows.h"

#include <map>
#include <set>
#include <sstream>

namespace arbook::arrows {

std::vector<std::string> UnusedArrows(const IncludeTable& table, const IncludeReport& includes,
                                      std::string_view targets, std::string_view tableName) {
  std::map<std::size_t, std::set<std::string>> used = includes.entriesUsed;

  // Folders of the targets with sources, then each direct link of a target in a row's folders.
  std::map<std::string, std::string> folderOf;
  std::vector<std::pair<std::string, std::vector<std::string>>> links;
  std::istringstream in{std::string(targets)};
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string name, folder;
    if (!(words >> name >> folder)) continue;
    folderOf[name] = folder;
    std::vector<std::string> linked;
    for (std::string link; words >> link;) linked.push_back(link);
    if (folder != "-") links.emplace_back(folder, std::move(linked));
  }
  // Runs after all lines are read, since a link may name a target listed further down.
  for (const auto& [from, linked] : links) {
    const IncludeTable::Row* row = table.RowFor(from);
    if (!row) continue;
    const std::size_t index = static_cast<std::size_t>(row - table.rows().data());
    for (const std::string& link : linked) {
      auto it = folderOf.find(link);
      // System libraries have no folder here, and a "-" target is not followed to what it links.
      if (it == folderOf.end() || it->second == "-" || it->second == from) continue;
      for (const std::string& entry : row->allowed)
        if (EntryCovers(entry, it->second)) used[index].insert(entry);
    }
  }

  std::vector<std::string> unused;
  for (std::size_t i = 0; i < table.rows().size(); ++i) {
    const IncludeTable::Row& row = table.rows()[i];
    std::set<std::string> named;
    for (const std::string& entry : row.allowed) {
      // An entry repeated within a row is reported once.
      if (!named.insert(entry).second || used[i].contains(entry)) continue;
      unused.push_back(std::string(tableName) + ":" + std::to_string(row.line) + ": " + row.folder +
                       (row.subtree ? "/**" : "") + " may include " + entry + ", which nothing uses");
    }
  }
  return unused;
}

}  // namespace arbook::arrows
