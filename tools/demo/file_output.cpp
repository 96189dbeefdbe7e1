/*
 * Writes a file under a unique temporary name and renames it into place, so a failed write leaves
 * the earlier file as it was.
 */
#include "demo/file_output.h"

#include <atomic>
#include <cstdio>
#include <system_error>
#include <unistd.h>

namespace arbook::demo {

namespace fs = std::filesystem;

fs::path TempPathFor(const fs::path& path) {
  // The process id separates processes and the atomic counter separates threads.
  static std::atomic<unsigned> counter{0};
  // Keep the extension last: the muxer picks the container from it.
  std::string name = ".";
  name += path.stem().string();
  name += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  name += path.extension().string();
  return path.parent_path() / name;
}

bool WriteFileAtomic(const fs::path& path, std::span<const std::uint8_t> bytes) {
  std::error_code ec;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  const fs::path temp = TempPathFor(path);
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Buffered bytes may reach the disk only here, so a full disk can first show up as a failed
  // close.
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed) {
    fs::remove(temp, ec);
    return false;
  }
  fs::rename(temp, path, ec);
  if (ec) {
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace arbook::demo
