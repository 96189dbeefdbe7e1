/*
 * Checks the link lists of build targets against the include table. The whole list is read first,
 * since a target may link one that is listed later. Then each link of a target in a checked tree
 * is followed to the targets with sources behind it, and their folders are put to the row of the
 * linking target's folder.
 */
#include "arrows/link_check.h"

#include <map>
#include <set>
#include <sstream>

namespace arbook::arrows {
namespace {

struct Target {
  std::string folder;  // "-" without sources
  std::vector<std::string> links;
};

bool InCheckedTree(const IncludeTable& table, const std::string& folder) {
  for (const std::string& tree : table.checkedTrees())
    if (EntryCovers(tree + "/**", folder)) return true;
  return false;
}

// The targets with sources a link reaches: itself, or through targets without sources what they link.
void Reach(const std::map<std::string, Target>& targets, const std::string& name, std::set<std::string>& seen,
           std::vector<std::string>& out) {
  // Names outside the list end the search, and the seen set stops it on targets that link each
  // other in a circle.
  auto it = targets.find(name);
  if (it == targets.end() || !seen.insert(name).second) return;
  if (it->second.folder != "-") {
    out.push_back(name);
    return;
  }
  for (const std::string& link : it->second.links) Reach(targets, link, seen, out);
}

}  // namespace

std::vector<std::string> CheckLinks(std::string_view text, const IncludeTable& table, std::string_view tableName) {
  std::map<std::string, Target> targets;
  // The map sorts by name; this list keeps the input order for the problems.
  std::vector<std::string> order;
  std::istringstream in{std::string(text)};
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string name;
    Target t;
    // Blank lines and lines without a folder are skipped.
    if (!(words >> name >> t.folder)) continue;
    for (std::string link; words >> link;) t.links.push_back(link);
    order.push_back(name);
    targets[name] = std::move(t);
  }

  std::vector<std::string> problems;
  for (const std::string& name : order) {
    const Target& t = targets[name];
    if (t.folder == "-" || !InCheckedTree(table, t.folder)) continue;
    const IncludeTable::Row* row = table.RowFor(t.folder);
    if (!row) continue;  // the include check names the folder
    for (const std::string& link : t.links) {
      // A fresh set for each link lets two links that bring the same target both be reported.
      std::set<std::string> seen;
      std::vector<std::string> reached;
      Reach(targets, link, seen, reached);
      for (const std::string& r : reached) {
        const std::string& to = targets[r].folder;
        if (IncludeTable::Allows(*row, t.folder, to)) continue;
        problems.push_back(name + " (" + t.folder + ") links " + link + (r != link ? ", which brings " + r : "") +
                           " from " + to + ", which " + t.folder + " may not include (row at line " +
                           std::to_string(row->line) + " of " + std::string(tableName) + ")");
      }
    }
  }
  return problems;
}

}  // namespace arbook::arrows
