/*
 * Keeps a map of string and int values in memory and mirrors it to one checksummed text file. Open
 * remembers the path and passes the file's text through Parse; the getters then answer from the
 * map alone. A setter or delete that changes the map goes through Persist to Save, which
 * serializes the whole map again and replaces the file. All calls share one process-wide store,
 * where an empty path means memory only. Open clears the map first, so values set before it are
 * dropped, not written.
 */
#include "platform/services/preferences.h"

#include <charconv>
#include <cstdint>
#include <sstream>
#include <vector>

#include "platform/engine/atomic_file.h"
#include "platform/engine/diagnostics.h"

namespace arbook {

// File format, one record a line, values escaped so that a line never holds a raw newline:
//   arbook-prefs 1
//   s<TAB>key<TAB>value
//   i<TAB>key<TAB>123
//   end<TAB>COUNT<TAB>CHECKSUM
// The closing line's count and checksum (FNV-1a over everything before it) expose a file cut
// short or damaged.

namespace {

struct Store {
  std::string path;
  std::map<std::string, Preferences::Value> values;
};

Store& store() {
  static Store s;
  return s;
}

std::uint64_t Fnv1a(std::string_view s) {
  std::uint64_t h = 1469598103934665603ULL;
  // Reading each char as unsigned matters: a signed char above 0x7F would sign-extend and alter
  // the high bits of h, so the sum would differ between platforms. Changing either constant makes
  // every file written earlier read as damaged.
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ULL;
  }
  return h;
}

// Escapes the backslash itself too, so Unescape can tell an escaped tab from a backslash followed
// by the letter t. With tabs and newlines gone from keys and values, the raw ones left in a file
// are purely separators.
std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out += c;
    }
  }
  return out;
}

// Reverses Escape and is strict about it: a lone backslash at the end or an unknown letter after
// one fails. On failure out holds the part decoded so far, so callers must not use it.
bool Unescape(std::string_view s, std::string& out) {
  out.clear();
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      out += s[i];
      continue;
    }
    if (++i >= s.size()) return false;
    switch (s[i]) {
      case '\\': out += '\\'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      default: return false;
    }
  }
  return true;
}

// Keeps empty fields, so n tabs give n + 1 parts: a string record with an empty value still splits
// into three. The parts are views into the caller's text and must not outlive it.
std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    size_t tab = line.find('\t', start);
    parts.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  return parts;
}

// A failed write is reported but not returned, so setters never signal it; the new value stays in
// memory and the next change tries again.
void Persist() {
  if (store().path.empty()) return;
  if (!Preferences::Save()) Diagnostics::Report("preferences: could not write " + store().path);
}

}  // namespace

std::string Preferences::Serialize(const std::map<std::string, Value>& values) {
  std::string body = "arbook-prefs 1\n";
  for (auto& [key, value] : values) {
    if (auto* s = std::get_if<std::string>(&value))
      body += "s\t" + Escape(key) + "\t" + Escape(*s) + "\n";
    else
      body += "i\t" + Escape(key) + "\t" + std::to_string(std::get<int>(value)) + "\n";
  }
  std::ostringstream end;
  // std::hex comes after the count, so the count is decimal and just the checksum is hexadecimal.
  // Parse compares both as text and must format them the same way.
  end << "end\t" << values.size() << "\t" << std::hex << Fnv1a(body) << "\n";
  return body + end.str();
}

bool Preferences::Parse(const std::string& text, std::map<std::string, Value>& out) {
  out.clear();
  // Searches from the back because a key named "end" also puts these four characters in a record;
  // the closing line is the last match in a whole file.
  size_t endPos = text.rfind("end\t");
  if (text.rfind("arbook-prefs 1\n", 0) != 0 || endPos == std::string::npos) return false;
  std::string_view body(text.data(), endPos);
  std::string_view endLine(text.data() + endPos, text.size() - endPos);
  // The final newline is required, so a file that lost only its last byte is refused as well.
  if (endLine.empty() || endLine.back() != '\n') return false;
  endLine.remove_suffix(1);
  auto endParts = SplitTabs(endLine);
  if (endParts.size() != 3) return false;
  std::ostringstream sum;
  sum << std::hex << Fnv1a(body);
  if (endParts[2] != sum.str()) return false;

  std::map<std::string, Value> values;
  size_t pos = body.find('\n') + 1;
  while (pos < body.size()) {
    size_t nl = body.find('\n', pos);
    if (nl == std::string_view::npos) return false;
    auto parts = SplitTabs(body.substr(pos, nl - pos));
    pos = nl + 1;
    std::string key, value;
    if (parts.size() != 3 || !Unescape(parts[1], key)) return false;
    if (parts[0] == "s") {
      if (!Unescape(parts[2], value)) return false;
      values[key] = value;
    } else if (parts[0] == "i") {
      int v = 0;
      // The whole field must be consumed: "12x" stops early and fails on ptr, while a number too
      // large for int fails on ec.
      auto r = std::from_chars(parts[2].data(), parts[2].data() + parts[2].size(), v);
      if (r.ec != std::errc{} || r.ptr != parts[2].data() + parts[2].size()) return false;
      values[key] = v;
    } else {
      return false;
    }
  }
  // A key that appears twice collapses into one map entry, so the count also refuses duplicates.
  // Two records for one key under a count of 2 leave a map of size 1 and fail.
  if (std::to_string(values.size()) != endParts[1]) return false;
  out = std::move(values);
  return true;
}

void Preferences::Open(const std::string& path) {
  // The path is kept even when reading fails below, so the next change writes a fresh file there.
  store().path = path;
  store().values.clear();
  // Far above what the app's few keys take; a larger file is not ours to load into memory.
  constexpr std::size_t kMaxPreferencesBytes = 1 << 20;
  const ErrorOr<std::string> read = ReadRegularFile(path, kMaxPreferencesBytes);
  if (!read) {
    // A missing file is the normal first start and stays unreported; other read failures are
    // reported.
    if (ReadFailureOf(read.error()) != ReadFailure::missing)
      Diagnostics::Report("preferences: " + path + " is " + read.error().message() + "; starting empty");
    return;
  }
  const std::string& text = *read;
  if (!Parse(text, store().values)) {
    store().values.clear();
    Diagnostics::Report("preferences: " + path + " is damaged; starting empty");
  }
}

// Writes nothing itself, since each change was already saved when made. Later changes stay in
// memory until the next Open.
void Preferences::Close() {
  store().path.clear();
  store().values.clear();
}

std::string Preferences::GetString(const std::string& key, const std::string& fallback) {
  auto it = store().values.find(key);
  if (it == store().values.end()) return fallback;
  // A key stored with the other type gives the fallback and is not converted; GetInt does the
  // same.
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  return fallback;
}

int Preferences::GetInt(const std::string& key, int fallback) {
  auto it = store().values.find(key);
  if (it == store().values.end()) return fallback;
  if (auto* i = std::get_if<int>(&it->second)) return *i;
  return fallback;
}

void Preferences::SetString(const std::string& key, const std::string& value) {
  auto it = store().values.find(key);
  // An unchanged value skips rewriting the file. The comparison includes the type, so storing the
  // string "5" over the int 5 counts as a change.
  if (it != store().values.end() && it->second == Value(value)) return;
  store().values[key] = value;
  Persist();
}

void Preferences::SetInt(const std::string& key, int value) {
  auto it = store().values.find(key);
  if (it != store().values.end() && it->second == Value(value)) return;
  store().values[key] = value;
  Persist();
}

bool Preferences::HasKey(const std::string& key) { return store().values.count(key) != 0; }

void Preferences::DeleteKey(const std::string& key) {
  if (store().values.erase(key)) Persist();
}

void Preferences::DeleteAll() {
  store().values.clear();
  Persist();
}

bool Preferences::Save() {
  // With no file open there is nothing to write, and that counts as success.
  if (store().path.empty()) return true;
  return WriteFileAtomically(store().path, Serialize(store().values));
}

}  // namespace arbook
