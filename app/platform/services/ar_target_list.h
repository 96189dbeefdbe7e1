#pragma once
// The target list of an AR target database: a folder named after the database in the app's
// assets holding `targets.txt`, one target a line, "NAME WIDTH HEIGHT" (the printed size in
// metres, which are scene units); blank lines and lines starting with '#' are skipped. Both
// kits read it; the recognizer keeps its feature file beside it.
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/math.h"

namespace arbook {

struct ArTarget {
  std::string name;
  Vector2 size;
};

// The targets in file order; nothing when the text holds a malformed line (a name with
// characters other than letters, digits, '_' and '-', a size that is not a positive number,
// extra words) or a name twice. `error` then says which line.
std::optional<std::vector<ArTarget>> ParseTargetList(const std::string& text, std::string* error = nullptr);

// The folder of database `name` under `assetsDir`; nothing when name is not a plain name.
std::optional<std::string> TargetDatabaseFolder(const std::string& assetsDir, const std::string& name);

// Reads and parses `targets.txt` of database `name` from `assetsDir`.
std::optional<std::vector<ArTarget>> ReadTargetList(const std::string& assetsDir, const std::string& name,
                                                    std::string* error = nullptr);

}  // namespace arbook
