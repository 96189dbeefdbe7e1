/*
 * Turns the table's text into rows, checked trees and include roots, and answers which row governs
 * a folder and what that row allows. Parsing is a single pass from top to bottom: comments and
 * blanks are dropped, then a line is tried as a group, a row, and last as a check or root line. A
 * line that fails is recorded and parsing goes on, so one run gathers the errors of the whole
 * text. Groups exist only while parsing; rows hold their expanded entries.
 */
#include "arrows/include_table.h"

#include <map>
#include <sstream>

namespace arbook::arrows {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

std::vector<std::string> Words(std::string_view s) {
  std::vector<std::string> out;
  std::istringstream in{std::string(s)};
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// substr clips at the end of the text, so a text shorter than the prefix compares unequal.
bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

bool EntryCovers(std::string_view entry, std::string_view folder) {
  constexpr std::string_view kSubtree = "/**";
  if (entry.size() >= kSubtree.size() && entry.substr(entry.size() - kSubtree.size()) == kSubtree) {
    std::string_view base = entry.substr(0, entry.size() - kSubtree.size());
    return folder == base || (StartsWith(folder, base) && folder.size() > base.size() && folder[base.size()] == '/');
  }
  return folder == entry;
}

IncludeTable IncludeTable::Parse(std::string_view text) {
  IncludeTable table;
  std::map<std::string, std::vector<std::string>, std::less<>> groups;
  int number = 0;
  std::istringstream in{std::string(text)};
  for (std::string raw; std::getline(in, raw);) {
    ++number;
    std::string_view line = raw;
    if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    line = Trim(line);
    if (line.empty()) continue;
    auto fail = [&](const std::string& why) {
      table.errors_.push_back("line " + std::to_string(number) + ": " + why + ": " + std::string(line));
    };
    // Group entries are expanded where they are used, so a group must come before its use.
    auto expand = [&](const std::vector<std::string>& words, std::vector<std::string>& out) {
      // Stored groups are already expanded, so a group that uses another needs one lookup and no
      // recursion.
      for (const std::string& w : words) {
        if (w.front() != '@') {
          out.push_back(w);
          continue;
        }
        auto g = groups.find(std::string_view(w).substr(1));
        if (g == groups.end()) {
          fail("unknown group " + w);
          return false;
        }
        out.insert(out.end(), g->second.begin(), g->second.end());
      }
      return true;
    };

    if (line.front() == '@') {
      auto eq = line.find('=');
      // For "@ui = a" the sign is at index 4, so three characters after the @ are taken and
      // trimmed to "ui". Without a sign the count is 0 and the empty name fails below.
      std::string name(Trim(line.substr(1, eq == std::string_view::npos ? 0 : eq - 1)));
      if (eq == std::string_view::npos || name.empty()) {
        fail("a group reads \"@NAME = ENTRY ...\"");
        continue;
      }
      std::vector<std::string> entries;
      // A group with an unknown member is not stored, so later lines that use it fail too, unless
      // an earlier definition still stands.
      if (expand(Words(line.substr(eq + 1)), entries)) groups[name] = std::move(entries);
      continue;
    }
    if (auto colon = line.find(':'); colon != std::string_view::npos) {
      std::string folder(Trim(line.substr(0, colon)));
      Row row;
      row.line = number;
      if (folder.ends_with("/**")) {
        row.subtree = true;
        folder.resize(folder.size() - 3);
      }
      if (folder.empty() || folder.find(' ') != std::string::npos) {
        fail("a row reads \"FOLDER: ENTRY ...\"");
        continue;
      }
      row.folder = folder;
      // A repeated folder is an error, yet the row is still added; RowFor returns the first exact
      // match.
      for (const Row& other : table.rows_)
        if (other.folder == row.folder) fail("a second row for " + folder);
      if (expand(Words(line.substr(colon + 1)), row.allowed)) table.rows_.push_back(std::move(row));
      continue;
    }
    std::vector<std::string> words = Words(line);
    if (words.size() == 2 && words[0] == "check") {
      table.checked_.push_back(words[1]);
    } else if (words.size() == 2 && words[0] == "root") {
      table.roots_.push_back(words[1]);
    } else {
      fail("not a row, group, check or root line");
    }
  }
  return table;
}

const IncludeTable::Row* IncludeTable::RowFor(std::string_view folder) const {
  const Row* best = nullptr;
  for (const Row& row : rows_) {
    if (row.folder == folder) return &row;
    if (row.subtree && EntryCovers(row.folder + "/**", folder) &&
        (!best || row.folder.size() > best->folder.size()))
      best = &row;
  }
  return best;
}

bool IncludeTable::Allows(const Row& row, std::string_view from, std::string_view to) {
  // Files of one folder may include each other without an entry for it.
  if (from == to) return true;
  for (const std::string& entry : row.allowed)
    if (EntryCovers(entry, to)) return true;
  return false;
}

}  // namespace arbook::arrows
