#pragma once
// Holds what each library and program links to the include table: a target may link only
// targets whose sources lie in folders its own folder's row allows. A target without sources
// (an interface library such as arbook_platform) stands for what it links.
#include <string>
#include <string_view>
#include <vector>

#include "arrows/include_table.h"

namespace arbook::arrows {

// `targets` holds one line per target, "TARGET FOLDER LINK ...", FOLDER "-" for a target
// without sources (the build writes it at configure time); links that are no target of the
// list (system libraries) are not checked. Returns one problem per link the table refuses.
std::vector<std::string> CheckLinks(std::string_view targets, const IncludeTable& table, std::string_view tableName);

}  // namespace arbook::arrows
