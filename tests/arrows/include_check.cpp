#include "arrows/include_check.h"

#include "arrows/folder_loops.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>

namespace arbook::arrows {
namespace fs = std::filesystem;
namespace {

bool IsSource(const fs::path& p) {
  const std::string ext = p.extension().string();
  return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc";
}

// A quoted include is looked up beside the including file first, then under each root, the
// way the compiler's search order finds it; an angle-bracket one under the roots alone (the
// roots are on the compiler's search path, so <platform/ui/font.h> finds the project's file).
std::optional<fs::path> Resolve(const fs::path& repo, const fs::path& fileDir, const std::string& name,
                                const std::vector<std::string>& roots, bool quoted) {
  std::vector<fs::path> candidates;
  if (quoted) candidates.push_back(fileDir / name);
  for (const std::string& root : roots) candidates.push_back(repo / root / name);
  for (const fs::path& c : candidates) {
    std::error_code ec;
    if (fs::is_regular_file(c, ec)) return c.lexically_normal();
  }
  return std::nullopt;
}

// A "/**" row makes its folder and the folders beneath it one library: they may include each
// other both ways, and a loop is only one between libraries.
std::string Library(const IncludeTable& table, const std::string& folder) {
  const IncludeTable::Row* row = table.RowFor(folder);
  return row && row->subtree ? row->folder : folder;
}

}  // namespace

IncludeReport CheckIncludes(const fs::path& repoIn, const IncludeTable& table, std::string_view tableName) {
  IncludeReport report;
  const fs::path repo = fs::absolute(repoIn).lexically_normal();
  for (const std::string& error : table.errors()) report.problems.push_back(std::string(tableName) + ": " + error);

  std::vector<fs::path> files;
  for (const std::string& tree : table.checkedTrees()) {
    std::error_code ec;
    if (!fs::is_directory(repo / tree, ec)) {
      report.problems.push_back(std::string(tableName) + ": checked tree " + tree + " does not exist");
      continue;
    }
    int& count = report.filesPerTree[tree];
    for (const auto& entry : fs::recursive_directory_iterator(repo / tree))
      if (entry.is_regular_file() && IsSource(entry.path())) {
        files.push_back(entry.path().lexically_normal());
        ++count;
      }
  }
  std::sort(files.begin(), files.end());

  static const std::regex kInclude(R"re(^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>))re");
  std::set<std::string> foldersWithoutRow;
  FolderGraph graph;
  // Per row (by its index), the entries some include used.
  std::map<const IncludeTable::Row*, std::set<std::string>> usedEntries;
  for (const fs::path& file : files) {
    ++report.filesRead;
    const std::string rel = file.lexically_relative(repo).generic_string();
    const std::string folder = file.parent_path().lexically_relative(repo).generic_string();
    const IncludeTable::Row* row = table.RowFor(folder);
    if (!row && foldersWithoutRow.insert(folder).second)
      report.problems.push_back(rel + ":1: folder " + folder + " has no row in " + std::string(tableName));

    std::ifstream in(file);
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
      std::smatch m;
      // The expression is slow in a sanitized build; most lines hold no include at all.
      if (text.find("include") == std::string::npos || !std::regex_search(text, m, kInclude)) continue;
      const bool quoted = m[1].matched;
      const std::string name = quoted ? m[1].str() : m[2].str();
      const std::string where = rel + ":" + std::to_string(number) + ": ";
      auto target = Resolve(repo, file.parent_path(), name, table.roots(), quoted);
      if (!target && !quoted) continue;  // a system or package header
      ++report.includesRead;
      const std::string shown = quoted ? "\"" + name + "\"" : "<" + name + ">";
      if (!target) {
        report.problems.push_back(where + shown + " is found neither beside the file nor under a root");
        continue;
      }
      const std::string targetRel = target->lexically_relative(repo).generic_string();
      if (targetRel.starts_with("..")) {
        report.problems.push_back(where + shown + " lies outside the repository");
        continue;
      }
      const std::string to = target->parent_path().lexically_relative(repo).generic_string();
      if (to == folder) continue;
      if (const std::string a = Library(table, folder), b = Library(table, to); a != b)
        graph[a].try_emplace(b, Edge{rel + ":" + std::to_string(number), "includes " + targetRel});
      if (row)
        for (const std::string& entry : row->allowed)
          if (EntryCovers(entry, to)) usedEntries[row].insert(entry);
      if (row && !IncludeTable::Allows(*row, folder, to))
        report.problems.push_back(where + shown + " reaches " + to + ", which " + folder +
                                  " may not include (row at line " + std::to_string(row->line) + " of " +
                                  std::string(tableName) + ")");
    }
  }
  FindLoops(graph, report.problems);

  for (std::size_t i = 0; i < table.rows().size(); ++i)
    if (auto it = usedEntries.find(&table.rows()[i]); it != usedEntries.end()) report.entriesUsed[i] = it->second;

  // The table must not allow a loop either, so that no include can close one later.
  FolderGraph allowed;
  for (const IncludeTable::Row& from : table.rows())
    for (const IncludeTable::Row& to : table.rows())
      if (&from != &to && IncludeTable::Allows(from, from.folder, to.folder))
        allowed[from.folder].try_emplace(
            to.folder, Edge{std::string(tableName) + ":" + std::to_string(from.line), "allows " + to.folder});
  FindLoops(allowed, report.problems);
  return report;
}

}  // namespace arbook::arrows
