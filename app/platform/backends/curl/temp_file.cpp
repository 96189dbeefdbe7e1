/*
 * Writes a download into a hidden temp file next to its destination and renames it into place at
 * the end. The calls go Open, Write as often as needed, Flush, then Commit; Discard gives up at
 * any point and removes what was written. An open descriptor and a set temp path mark an
 * unfinished file, and both are cleared when it lands or is dropped.
 */
#include "platform/backends/curl/temp_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <vector>

namespace arbook {

namespace {

// Dirty pages are handed to the disk in steps of this size while writing, so the final flush
// before the rename has little left to do and a large download does not pile up in memory.
constexpr std::uint64_t kWritebackStep = 8u << 20;

std::string TempPrefix(const std::filesystem::path& destination) {
  return "." + destination.filename().string() + ".part-";
}

std::string Describe(const char* what, int err) {
  return std::string(what) + ": " + std::strerror(err);
}

}  // namespace

ErrorOr<void> TempFile::Open(const std::filesystem::path& destination) {
  Discard();
  if (destination.filename().empty()) return Error("Cannot write file: no file name in " + destination.string());
  destination_ = destination;
  const std::filesystem::path folder = destination.parent_path();
  if (!folder.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return Error("Cannot create folder " + folder.string() + ": " + ec.message());
  }
  // For "data/book.zip" the pattern is "data/.book.zip.part-XXXXXX", and mkostemp overwrites the
  // six X in the buffer with a unique ending. Sharing the folder keeps both names on one file
  // system, which rename needs.
  std::string pattern = (folder / (TempPrefix(destination) + "XXXXXX")).string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  const int fd = mkostemp(buffer.data(), O_CLOEXEC);
  if (fd < 0) return Error(Describe("Cannot create file", errno));
  fd_ = fd;
  tempPath_ = buffer.data();
  written_ = 0;
  flushedUpTo_ = 0;
  return Ok();
}

ErrorOr<void> TempFile::Write(const char* bytes, std::size_t n) {
  if (fd_ < 0) return Error("Cannot write file: not open");
  // write may take fewer bytes than asked or be interrupted by a signal, so the loop goes on from
  // where it stopped.
  while (n > 0) {
    const ssize_t w = ::write(fd_, bytes, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return Error(Describe("Cannot write file", errno));
    }
    bytes += w;
    n -= static_cast<std::size_t>(w);
    written_ += static_cast<std::uint64_t>(w);
  }
  // With pieces of 512 KiB, the 16th reaches 8 MiB and starts the first writeback. Its result is
  // not checked, since Flush waits for the data and reports errors.
  if (written_ - flushedUpTo_ >= kWritebackStep) {
    // Starts writeback without waiting for it.
    ::sync_file_range(fd_, static_cast<off_t>(flushedUpTo_),
                      static_cast<off_t>(written_ - flushedUpTo_), SYNC_FILE_RANGE_WRITE);
    flushedUpTo_ = written_;
  }
  return Ok();
}

ErrorOr<void> TempFile::Flush() {
  if (fd_ < 0) return Error("Cannot write file: not open");
  if (::fdatasync(fd_) != 0) return Error(Describe("Cannot write file", errno));
  return Ok();
}

ErrorOr<void> TempFile::Commit() {
  if (fd_ < 0) return Error("Cannot write file: not open");
  const int fd = fd_;
  // Cleared before close, so that a later Discard, which the destructor also calls, cannot close a
  // descriptor number that may by then belong to another file.
  fd_ = -1;
  if (::close(fd) != 0) {
    Error error(Describe("Cannot write file", errno));
    ::unlink(tempPath_.c_str());
    tempPath_.clear();
    return error;
  }
  if (::rename(tempPath_.c_str(), destination_.c_str()) != 0) {
    Error error(Describe("Cannot replace file", errno));
    ::unlink(tempPath_.c_str());
    tempPath_.clear();
    return error;
  }
  tempPath_.clear();
  // The rename itself is made durable by flushing the folder.
  const std::filesystem::path folder =
      destination_.parent_path().empty() ? std::filesystem::path(".") : destination_.parent_path();
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The file is already in place by now, so a folder that cannot be opened is not reported as a
  // failure.
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return Ok();
}

void TempFile::Discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!tempPath_.empty()) {
    ::unlink(tempPath_.c_str());
    tempPath_.clear();
  }
}

void TempFile::RemoveStale(const std::filesystem::path& destination,
                           const std::set<std::filesystem::path>& inUse) {
  const std::filesystem::path folder =
      destination.parent_path().empty() ? std::filesystem::path(".") : destination.parent_path();
  const std::string prefix = TempPrefix(destination);
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // For "book.zip" the prefix has 15 characters, so only names of exactly 21 characters that
    // begin with it count as its temp files.
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    if (inUse.count(it->path()) != 0) continue;
    std::error_code removeError;
    if (it->is_regular_file(removeError)) std::filesystem::remove(it->path(), removeError);
  }
}

}  // namespace arbook
