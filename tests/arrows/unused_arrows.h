#pragma once
// The arrows of an include table that nothing takes: a row entry that no include of the row's
// folders reaches and no target of them links directly (a link through a target without
// sources, such as arbook_platform, uses nothing by itself). Such an arrow only widens what a
// later include may do unnoticed.
#include <string>
#include <string_view>
#include <vector>

#include "arrows/include_check.h"
#include "arrows/include_table.h"

namespace arbook::arrows {

// One line per unused entry, "table:LINE: FOLDER may include ENTRY, which nothing uses";
// `targets` as for CheckLinks.
std::vector<std::string> UnusedArrows(const IncludeTable& table, const IncludeReport& includes,
                                      std::string_view targets, std::string_view tableName);

}  // namespace arbook::arrows
