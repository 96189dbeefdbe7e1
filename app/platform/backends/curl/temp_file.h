#pragma once
// A file written beside its destination and renamed over it only when complete, so the
// destination is always the old file or the whole new one.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

#include "platform/engine/error_or.h"

namespace arbook {

class TempFile {
 public:
  TempFile() = default;
  ~TempFile() { Discard(); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  // Creates a fresh, empty temp file in the destination's folder (creating missing folders).
  // Each step below says why when it fails.
  ErrorOr<void> Open(const std::filesystem::path& destination);
  ErrorOr<void> Write(const char* bytes, std::size_t n);
  // Waits until the bytes are on disk; the slow half of a commit, done before Commit().
  ErrorOr<void> Flush();
  // Renames the temp file over the destination (after Flush()).
  ErrorOr<void> Commit();
  // Closes and removes the temp file; the destination is not touched.
  void Discard();

  bool isOpen() const { return fd_ >= 0; }
  const std::filesystem::path& path() const { return tempPath_; }
  std::uint64_t written() const { return written_; }

  // Removes temp files of `destination` left behind by an earlier run that ended during a
  // transfer; paths in `inUse` belong to transfers still running and are kept.
  static void RemoveStale(const std::filesystem::path& destination,
                          const std::set<std::filesystem::path>& inUse);

 private:
  int fd_ = -1;
  std::filesystem::path destination_;
  std::filesystem::path tempPath_;
  std::uint64_t written_ = 0;
  std::uint64_t flushedUpTo_ = 0;
};

}  // namespace arbook
