/*
 * Turns a database name into a folder, reads its list and parses it line by line. The first bad
 * line ends the parse without a result, so callers get the whole list or nothing, with the reason
 * in the error text when they pass one.
 */
#include "platform/services/ar_target_list.h"

#include <charconv>
#include <cmath>
#include <set>
#include <sstream>

#include "platform/engine/atomic_file.h"

namespace arbook {

namespace {

bool PlainName(const std::string& s) {
  // With neither dots nor slashes allowed, a name cannot lead out of the assets folder.
  if (s.empty() || s.size() > 64) return false;
  for (char c : s) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

bool PositiveNumber(const std::string& s, float& out) {
  const char* end = s.data() + s.size();
  auto [ptr, ec] = std::from_chars(s.data(), end, out);
  // The whole word must be used up, so "0.2m" fails; the finite check turns away "inf" and "nan",
  // which from_chars accepts.
  return ec == std::errc() && ptr == end && std::isfinite(out) && out > 0;
}

}  // namespace

std::optional<std::vector<ArTarget>> ParseTargetList(const std::string& text, std::string* error) {
  std::vector<ArTarget> targets;
  std::set<std::string> seen;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  // Captures the counter by reference, so the message names the line being read; skipped lines
  // count too.
  auto fail = [&](const std::string& why) -> std::optional<std::vector<ArTarget>> {
    if (error) *error = "line " + std::to_string(number) + ": " + why;
    return std::nullopt;
  };
  while (std::getline(in, line)) {
    ++number;
    // getline leaves the '\r' of Windows line ends in place.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::string name, width, height, extra;
    if (!(words >> name) || name[0] == '#') continue;
    ArTarget t;
    if (!PlainName(name)) return fail("bad target name");
    // "card 0.2 0.1" gives x = 0.2 and y = 0.1; a missing word fails here too.
    if (!(words >> width >> height) || !PositiveNumber(width, t.size.x) || !PositiveNumber(height, t.size.y))
      return fail("bad printed size");
    if (words >> extra) return fail("extra words");
    if (!seen.insert(name).second) return fail("target named twice");
    t.name = name;
    targets.push_back(std::move(t));
  }
  return targets;
}

std::optional<std::string> TargetDatabaseFolder(const std::string& assetsDir, const std::string& name) {
  if (!PlainName(name)) return std::nullopt;
  return assetsDir + "/" + name;
}

std::optional<std::vector<ArTarget>> ReadTargetList(const std::string& assetsDir, const std::string& name,
                                                    std::string* error) {
  auto folder = TargetDatabaseFolder(assetsDir, name);
  if (!folder) {
    if (error) *error = "not a database name";
    return std::nullopt;
  }
  std::string text;
  if (!ReadWholeFile(*folder + "/targets.txt", text)) {
    if (error) *error = "cannot read " + *folder + "/targets.txt";
    return std::nullopt;
  }
  return ParseTargetList(text, error);
}

}  // namespace arbook
