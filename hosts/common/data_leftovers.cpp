/*
 * Clears out what interrupted runs left in the data directory, in three passes that add to one
 * returned count. The first hands a list of folders to the atomic-write clean-up, the second
 * removes empty folders that stand on the paths of files, and the third deletes exports recognised
 * by the shape of their names. The filesystem calls here take error codes, so an entry that is
 * missing or cannot be read is passed over and start-up goes on.
 */
#include "hosts/common/data_leftovers.h"

#include <filesystem>
#include <vector>

#include "platform/engine/atomic_file.h"
#include "platform/engine/diagnostics.h"

namespace arbook {

namespace fs = std::filesystem;

namespace {

// The length check comes first, so a name that ends inside the run gives false and no index passes
// its end.
bool Digits(const std::string& s, std::size_t from, std::size_t n) {
  if (from + n > s.size()) return false;
  for (std::size_t i = from; i < from + n; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

}  // namespace

bool IsExportLeftoverName(const std::string& name) {
  std::size_t date = 0;
  while (date < name.size() && name[date] >= '0' && name[date] <= '9') ++date;
  if (date < 8 || date >= name.size() || name[date] != '-') return false;
  const std::size_t time = date + 1;
  if (!Digits(name, time, 6) || time + 6 >= name.size() || name[time + 6] != '-') return false;
  const std::size_t picture = time + 7;
  constexpr std::string_view png = ".png";
  // The strict comparison asks for at least one character of picture name: 20240305-090703-.png
  // has 20 characters, 16 before the picture and 4 of suffix, and is refused.
  return name.size() > picture + png.size() && name.compare(name.size() - png.size(), png.size(), png) == 0;
}

int RemoveDataLeftovers(const std::string& dataDir) {
  const fs::path data(dataDir);
  std::vector<fs::path> folders = {data, data / "Data", data / "drawSave", data / "record"};
  std::error_code ec;
  for (fs::directory_iterator it(data / "record", ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeEc;
    // The link itself is looked at, not its target, so a link under record/ cannot lead the
    // clean-up to a folder elsewhere.
    if (it->symlink_status(typeEc).type() == fs::file_type::directory) folders.push_back(it->path());
  }
  int removed = 0;
  for (const fs::path& folder : folders) {
    if (const int n = RemoveAtomicWriteLeftovers(folder.string()); n > 0) {
      Diagnostics::Report("start-up: removed " + std::to_string(n) + " unfinished file(s) in " + folder.string());
      removed += n;
    }
  }
  // An empty folder where one of the app's files belongs holds nothing of anyone's, and would
  // stop that file from ever being written again.
  for (const char* file : {"prefs", "Data/scanInfo", "Data/offlineInfo", "asset/ARColoring_BK", "asset/Video_BK"}) {
    const fs::path at = data / file;
    std::error_code typeEc;
    // The error code is tested last because is_empty reports its own failure there; a folder that
    // cannot be read is kept.
    if (fs::symlink_status(at, typeEc).type() != fs::file_type::directory || !fs::is_empty(at, typeEc) || typeEc)
      continue;
    std::error_code removeEc;
    if (fs::remove(at, removeEc)) {
      Diagnostics::Report("start-up: removed the empty folder in the place of " + at.string());
      ++removed;
    }
  }
  for (fs::directory_iterator it(data, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeEc;
    if (!fs::is_regular_file(it->symlink_status(typeEc))) continue;
    if (!IsExportLeftoverName(it->path().filename().string())) continue;
    std::error_code removeEc;
    if (fs::remove(it->path(), removeEc)) {
      Diagnostics::Report("start-up: removed the export left by an earlier run: " + it->path().string());
      ++removed;
    }
  }
  return removed;
}

}  // namespace arbook
