/*
 * Loads a tab-separated table into a map of terms and answers look-ups from it. LoadFromFile reads
 * the whole file and hands it to LoadFromText, which clears the old table and then checks and
 * stores one line at a time; Translate, TextFor and HasTerm only read the result. Keys are kept
 * twice, in the map for look-up and in a list for table order, and both are filled and cleared
 * together. One manager can be installed for the whole app through a plain pointer, which does not
 * own it.
 */
#include "platform/services/localization.h"

#include <fstream>

namespace arbook {

namespace {

constexpr std::size_t kMaxTableBytes = 16u * 1024u * 1024u;

LocalizationManager* installed = nullptr;

LocalizationManager& EmptyTable() {
  static LocalizationManager empty;
  return empty;
}

// The fields are views into line and live only as long as its text. There is one field more than
// there are tabs, so the result is never empty and an empty text keeps its place: a, tab, tab, b
// gives three fields, the middle one empty.
std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (true) {
    std::size_t tab = line.find('\t', start);
    if (tab == std::string_view::npos) {
      fields.push_back(line.substr(start));
      return fields;
    }
    fields.push_back(line.substr(start, tab - start));
    start = tab + 1;
  }
}

// Works left to right and consumes a known pair whole, so an escaped backslash followed by n stays
// a backslash and an n instead of becoming a line break. A lone backslash at the end is copied.
std::string Unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\\' && i + 1 < text.size()) {
      char next = text[i + 1];
      if (next == 'n') { out += '\n'; ++i; continue; }
      if (next == 't') { out += '\t'; ++i; continue; }
      if (next == '\\') { out += '\\'; ++i; continue; }
    }
    out += c;
  }
  return out;
}

bool ValidKey(std::string_view key) {
  if (key.empty()) return false;
  for (char c : key) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f') return false;
  }
  return true;
}

}  // namespace

NameTerm TermForObjectName(std::string_view objectName) {
  // Tested first, so a name holding both markers is left alone.
  if (objectName.find("noLo_") != std::string_view::npos) return {NameLocalization::Leave, {}};
  if (objectName.find("foLo_") != std::string_view::npos) return {NameLocalization::FontOnly, {}};
  std::string key = "UI_";
  constexpr std::string_view marker = "toLo_";
  std::size_t pos = 0;
  while (pos < objectName.size()) {
    std::size_t hit = objectName.find(marker, pos);
    if (hit == std::string_view::npos) {
      key.append(objectName.substr(pos));
      break;
    }
    // Copies the part before each marker: "toLo_Menu_toLo_ok" adds "", "Menu_" and then "ok",
    // which gives "UI_Menu_ok".
    key.append(objectName.substr(pos, hit - pos));
    pos = hit + marker.size();
  }
  return {NameLocalization::Translate, std::move(key)};
}

LocalizationManager::~LocalizationManager() {
  // Clears the pointer only when it is this one, so destroying another manager leaves the
  // installed one working.
  if (installed == this) installed = nullptr;
}

LocalizationManager& LocalizationManager::Current() {
  return installed ? *installed : EmptyTable();
}

void LocalizationManager::SetCurrent(LocalizationManager* manager) { installed = manager; }

int LocalizationManager::LanguageIndex(std::string_view code) {
  for (std::size_t i = 0; i < kLanguages.size(); ++i) {
    if (kLanguages[i] == code) return static_cast<int>(i);
  }
  return -1;
}

LocalizationLoadResult LocalizationManager::LoadFromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string content;
  bool readOk = false;
  if (in) {
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    // tellg gives -1 on failure, so the sign is tested before the cast to an unsigned size.
    if (size >= 0 && static_cast<std::size_t>(size) <= kMaxTableBytes) {
      in.seekg(0, std::ios::beg);
      content.resize(static_cast<std::size_t>(size));
      if (size == 0 || in.read(content.data(), size)) readOk = true;
    }
  }
  if (!readOk) {
    terms_.clear();
    keys_.clear();
    return {};
  }
  LocalizationLoadResult result = LoadFromText(content);
  result.fileRead = true;
  return result;
}

LocalizationLoadResult LocalizationManager::LoadFromText(std::string_view tsv) {
  terms_.clear();
  keys_.clear();
  LocalizationLoadResult result;

  if (tsv.substr(0, 3) == "\xEF\xBB\xBF") tsv.remove_prefix(3);

  // Column i of a data line holds the text of language columnLanguage[i - 1] (-1: ignored).
  std::vector<int> columnLanguage = {0, 1, 2};
  bool headerSeen = false;
  int lineNumber = 0;
  std::size_t start = 0;
  while (start < tsv.size()) {
    std::size_t end = tsv.find('\n', start);
    if (end == std::string_view::npos) end = tsv.size();
    std::string_view line = tsv.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;

    std::vector<std::string_view> fields = SplitTabs(line);
    if (!headerSeen) {
      headerSeen = true;
      if (fields[0] == "key") {
        columnLanguage.clear();
        // An unknown heading becomes -1, which keeps the column's place but drops its texts: key,
        // kor, fra, eng gives 1, -1, 0.
        for (std::size_t i = 1; i < fields.size(); ++i) columnLanguage.push_back(LanguageIndex(fields[i]));
        continue;
      }
    }

    // The column count test also keeps columnLanguage[i - 1] below in range.
    if (fields.size() < 2 || !ValidKey(fields[0]) || fields.size() - 1 > columnLanguage.size() ||
        terms_.find(fields[0]) != terms_.end()) {
      result.skippedLines.push_back(lineNumber);
      continue;
    }
    Texts texts;
    for (std::size_t i = 1; i < fields.size(); ++i) {
      int language = columnLanguage[i - 1];
      if (language >= 0) texts[static_cast<std::size_t>(language)] = Unescape(fields[i]);
    }
    keys_.emplace_back(fields[0]);
    terms_.emplace(std::string(fields[0]), std::move(texts));
  }
  result.termCount = terms_.size();
  return result;
}

bool LocalizationManager::SetCurrentLanguage(std::string_view code) {
  if (LanguageIndex(code) < 0) return false;
  current_ = std::string(code);
  return true;
}

std::string LocalizationManager::Translate(std::string_view key) const {
  auto it = terms_.find(key);
  if (it == terms_.end()) return std::string(key);
  // The index cannot be -1: current_ starts as "eng" and SetCurrentLanguage refuses codes outside
  // kLanguages.
  const std::string& own = it->second[static_cast<std::size_t>(LanguageIndex(current_))];
  if (!own.empty()) return own;
  // Index 0 is English, so the order of kLanguages matters here.
  const std::string& english = it->second[0];
  if (!english.empty()) return english;
  return std::string(key);
}

std::string LocalizationManager::TextFor(std::string_view key, std::string_view language) const {
  int index = LanguageIndex(language);
  auto it = terms_.find(key);
  if (index < 0 || it == terms_.end()) return {};
  return it->second[static_cast<std::size_t>(index)];
}

bool LocalizationManager::HasTerm(std::string_view key) const { return terms_.find(key) != terms_.end(); }

}  // namespace arbook
