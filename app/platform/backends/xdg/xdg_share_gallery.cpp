/*
 * Backs the share sheet and the photo gallery with desktop means. ShareFile starts a separate
 * opener process and returns at once, while SaveImage maps album and file name to a path through
 * FileFor and writes the bytes there in one atomic step. Both report trouble through Diagnostics.
 * Install puts one process-wide instance of each into its service slot.
 */
#include "platform/backends/xdg/xdg_share_gallery.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string_view>
#include <thread>

#include "platform/engine/atomic_file.h"
#include "platform/engine/diagnostics.h"
#include "platform/engine/service.h"

extern char** environ;

namespace arbook::xdg {

namespace {

// One path component that stays inside its folder.
bool SafeComponent(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The cast matters where char is signed: bytes of UTF-8 letters are negative there and would
  // count as control characters.
  for (char c : name)
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  return true;
}

std::optional<std::string> PicturesFolder() {
  // A variable that is set but empty counts as unset, so the search goes on to HOME.
  if (const char* dir = std::getenv("XDG_PICTURES_DIR"); dir && *dir) return std::string(dir);
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/Pictures";
  return std::nullopt;
}

}  // namespace

bool XdgShareSheet::ShareFile(const std::string& path, const std::string& subject, const std::string& text) {
  (void)subject;
  (void)text;
  // The opener's argument vector is built here: no shell ever parses the path.
  std::string program = "xdg-open";
  // A copy, because argv needs writable char pointers and path is const.
  std::string arg = path;
  char* argv[] = {program.data(), arg.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
    Diagnostics::Report("share: xdg-open could not be started");
    return false;
  }
  // The opener may stay a while; reaping it off the main thread keeps the frame loop free.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  // True means only that the opener was started; its exit status is dropped.
  return true;
}

std::optional<std::string> XdgPhotoGallery::FileFor(const std::string& album, const std::string& fileName) {
  if (!SafeComponent(album) || !SafeComponent(fileName)) return std::nullopt;
  std::optional<std::string> pictures = PicturesFolder();
  if (!pictures) return std::nullopt;
  return *pictures + "/" + album + "/" + fileName;
}

void XdgPhotoGallery::SaveImage(std::span<const std::uint8_t> bytes, const std::string& album,
                                const std::string& fileName) {
  std::optional<std::string> file = FileFor(album, fileName);
  if (!file) {
    Diagnostics::Report("gallery: no pictures folder, or an unusable album or file name");
    return;
  }
  std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (!WriteFileAtomically(*file, data)) Diagnostics::Report("gallery: cannot write " + *file);
}

void Install() {
  // Static, because the slots are given pointers to these objects.
  static XdgShareSheet share;
  static XdgPhotoGallery gallery;
  Service<ShareSheet>::Install(&share);
  Service<PhotoGallery>::Install(&gallery);
}

}  // namespace arbook::xdg
