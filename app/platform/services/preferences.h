#pragma once
// The key-value preference store: string and int keys kept in one file in the data directory,
// rewritten in one piece at every change. An absent string reads empty, an absent int 0. A
// file that is corrupt or cut short reads as empty and is rewritten at the next change.
#include <map>
#include <string>
#include <variant>

namespace arbook {

class Preferences {
 public:
  // Loads the store from `path` (the file need not exist). Until Open, the store is in memory.
  static void Open(const std::string& path);
  static void Close();

  static std::string GetString(const std::string& key, const std::string& fallback = "");
  static int GetInt(const std::string& key, int fallback = 0);
  static void SetString(const std::string& key, const std::string& value);
  static void SetInt(const std::string& key, int value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  // Writes now; false when the file could not be written (the values stay in memory).
  static bool Save();

  // The file's text for a set of values, and back; exposed for tests of the format.
  using Value = std::variant<std::string, int>;
  static std::string Serialize(const std::map<std::string, Value>& values);
  static bool Parse(const std::string& text, std::map<std::string, Value>& out);
};

}  // namespace arbook
