#pragma once
// Reads every #include of the trees an include table names, quoted or angle-bracketed, that
// finds a file of the repository, and holds them to the table:
// an include the including folder's row does not allow, an include that resolves nowhere, a
// folder without a row, a loop between libraries (folders; a "/**" row's folders are one) and a
// loop the table's rows allow are each one problem, "path:line: ...".
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "arrows/include_table.h"

namespace arbook::arrows {

struct IncludeReport {
  std::vector<std::string> problems;
  // By row (its index in the table), the entries some include of the row's folders takes.
  std::map<std::size_t, std::set<std::string>> entriesUsed;
  int filesRead = 0;
  std::map<std::string, int> filesPerTree;  // by checked tree
  int includesRead = 0;
};

// `repo` is the folder the table's paths start from; `tableName` names the table in messages.
IncludeReport CheckIncludes(const std::filesystem::path& repo, const IncludeTable& table,
                            std::string_view tableName);

}  // namespace arbook::arrows
