#pragma once
// The app's own files: writing one in one piece (the bytes go to a temporary file in the same
// folder, which is flushed and renamed over the destination, so a crash leaves the old file or
// the new one), reading one without ever throwing or blocking, and removing the temporary
// files an interrupted write left behind.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/error_or.h"

namespace arbook {

// Creates missing parent folders. False (and the old file untouched) on any failure.
bool WriteFileAtomically(const std::string& path, std::string_view bytes);
// Creates the folder and its parents; true when it exists afterwards.
bool MakeDirectories(const std::string& path);

// Why a file was not read. Every kind but `none` means "treat the file as missing".
enum class ReadFailure {
  none,
  missing,     // no such file
  notAFile,    // a folder, a FIFO, a device or a socket: never opened for reading
  tooLarge,    // larger than the bound the reader gave
  unreadable,  // no permission, or an input error
  damaged,     // read, but its content is not what it should be (set by the readers above)
};
// "missing", "not a regular file", "too large", "unreadable", "damaged".
std::string_view DescribeReadFailure(ReadFailure failure);
// The error a reader below returns: DescribeReadFailure's words, and the failure as its kind.
Error ReadError(ReadFailure failure);
// The failure an error from a reader below carries (none for an error of another kind).
ReadFailure ReadFailureOf(const Error& error);

// One regular file opened for reading. Opening never blocks (a FIFO or a device is refused
// from its type before a byte is read) and nothing here throws.
class RegularFile {
 public:
  RegularFile() = default;
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;
  RegularFile(RegularFile&& other) noexcept;
  RegularFile& operator=(RegularFile&& other) noexcept;
  ~RegularFile();

  // The file, or why it cannot be read (its kind a ReadFailure).
  static ErrorOr<RegularFile> Open(const std::string& path) noexcept;
  std::uint64_t size() const { return size_; }
  // Up to n bytes from offset (fewer at the end of the file); false on an input error.
  bool ReadAt(std::uint64_t offset, std::size_t n, std::string& out) const noexcept;
  // The whole file, refused as tooLarge when it holds more than maxBytes, also when it grew
  // after opening.
  ErrorOr<std::string> ReadAll(std::size_t maxBytes) const noexcept;

 private:
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

// The whole regular file of at most maxBytes, or why not (its kind a ReadFailure).
ErrorOr<std::string> ReadRegularFile(const std::string& path, std::size_t maxBytes) noexcept;
// The same into out, for the callers not yet on ReadRegularFile; out is empty on a failure.
ReadFailure ReadFileBounded(const std::string& path, std::size_t maxBytes, std::string& out) noexcept;
// The whole regular file, of whatever size (for the app's own assets, not for its data).
bool ReadWholeFile(const std::string& path, std::string& out) noexcept;

// Whether a file name is one WriteFileAtomically gives its temporary files (".NAME.arbook-tmp-"
// and six characters), or one the writer of older versions gave them ("NAME.tmp" and digits).
bool IsAtomicWriteTempName(std::string_view fileName);
// Removes every regular file in `folder` (not below it) whose name IsAtomicWriteTempName;
// returns how many were removed. A folder that cannot be listed removes nothing.
int RemoveAtomicWriteLeftovers(const std::string& folder) noexcept;

}  // namespace arbook
