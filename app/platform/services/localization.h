#pragma once
// The localization package: a table of term keys with one text per UI language, the current
// language, and the translation of a key. The table is a UTF-8 TSV file:
//
//   key<TAB>eng<TAB>kor<TAB>chn        (header; its columns say which language each column is)
//   UI_ok<TAB>OK<TAB>확인<TAB>确定
//
// Loading rules (the file comes from outside, so every line is checked):
// - a UTF-8 byte-order mark is skipped; lines end in LF or CRLF;
// - blank lines and lines starting with '#' are ignored;
// - a line without a tab, with an empty key, with a blank inside the key or with more columns
//   than the header is skipped and counted; a missing trailing column reads as empty;
// - a key seen again is skipped (the first one wins), so a table cannot shadow its own terms;
// - in the texts "\n" becomes a line break, "\t" a tab and "\\" a backslash; any other
//   backslash stays as it is. Keys are taken literally;
// - a file that is missing, unreadable or larger than 16 MiB leaves the table empty.
// Without a header line the columns are taken as eng, kor, chn and the first line is data.
//
// All use is on the engine's main thread.
#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace arbook {

// How a UI text object is treated by the screens that localize texts by their object name.
enum class NameLocalization { Leave, FontOnly, Translate };

struct NameTerm {
  NameLocalization kind = NameLocalization::Translate;
  std::string key;  // set only for Translate
};

// "noLo_" anywhere in the name: left alone; "foLo_": font only; anything else: the term
// "UI_" + the name with every "toLo_" removed.
NameTerm TermForObjectName(std::string_view objectName);

struct LocalizationLoadResult {
  bool fileRead = false;          // the file existed and could be read
  std::size_t termCount = 0;      // terms in the table after loading
  std::vector<int> skippedLines;  // 1-based numbers of the lines that were rejected
};

class LocalizationManager {
 public:
  // The languages the app offers, in the order of the language list.
  static constexpr std::array<std::string_view, 3> kLanguages = {"eng", "kor", "chn"};

  LocalizationManager() = default;
  ~LocalizationManager();
  LocalizationManager(const LocalizationManager&) = delete;
  LocalizationManager& operator=(const LocalizationManager&) = delete;

  // Replaces the table with the file's terms. The current language is kept.
  LocalizationLoadResult LoadFromFile(const std::string& path);
  LocalizationLoadResult LoadFromText(std::string_view tsv);

  // Ignores (and returns false for) a code that is not one of kLanguages.
  bool SetCurrentLanguage(std::string_view code);
  const std::string& CurrentLanguage() const { return current_; }

  // The text of key in the current language; the English text when that one is empty; the key
  // itself when the table has no text for it at all.
  std::string Translate(std::string_view key) const;
  // The text of key in one language, without fallback; empty when there is none.
  std::string TextFor(std::string_view key, std::string_view language) const;
  bool HasTerm(std::string_view key) const;
  // Every key, in table order.
  const std::vector<std::string>& Keys() const { return keys_; }

  // The instance the app translates with. The host installs it at start-up; until then (and
  // after the installed one is destroyed) an empty table answers, which echoes keys.
  static LocalizationManager& Current();
  static void SetCurrent(LocalizationManager* manager);

 private:
  using Texts = std::array<std::string, kLanguages.size()>;
  // Lets the table be searched with a string_view without building a string per look-up.
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };
  static int LanguageIndex(std::string_view code);

  std::string current_ = "eng";
  std::unordered_map<std::string, Texts, KeyHash, std::equal_to<>> terms_;
  std::vector<std::string> keys_;
};

}  // namespace arbook
