/*
 * Writes files so that readers see either the old or the new content, and reads regular files up
 * to a size limit. WriteFileAtomically fills a temporary file beside the destination, flushes it
 * and renames it into place; RemoveAtomicWriteLeftovers later deletes temporaries that an
 * interrupted write left behind, known by name alone. On the reading side RegularFile owns a
 * descriptor checked to be a regular file, and the free functions wrap it, turning its errors into
 * ReadFailure values.
 */
#include "platform/engine/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

namespace arbook {

namespace {

constexpr std::string_view kTempMark = ".arbook-tmp-";

// Makes the rename itself durable, as the new name lives in the folder's data. Best effort: the
// file is already in place, so a failure here is not reported.
void FlushFolder(const std::filesystem::path& folder) {
  const std::string name = folder.empty() ? std::string(".") : folder.string();
  const int dirFd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return;
  ::fsync(dirFd);
  ::close(dirFd);
}

bool AllDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

bool MakeDirectories(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  // The answer is whether the folder exists now, so one that was there before counts as success.
  return std::filesystem::is_directory(path, ec);
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes) {
  std::filesystem::path dest(path);
  // A path that ends in a slash names no file.
  if (dest.filename().empty()) return false;
  if (dest.has_parent_path() && !MakeDirectories(dest.parent_path().string())) return false;
  // A hidden name of a pattern of our own, made exclusively: the start-up clean-up removes
  // exactly these, and two writers never share one.
  std::string pattern = (dest.parent_path() / ("." + dest.filename().string() + std::string(kTempMark) + "XXXXXX")).string();
  // mkostemp writes the chosen name over the six X characters, so it needs a writable,
  // zero-terminated buffer. For "a/b.json" the pattern is "a/.b.json.arbook-tmp-XXXXXX"; staying
  // in the same folder keeps the rename within one file system, where it is atomic.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  int fd = ::mkostemp(buffer.data(), O_CLOEXEC);
  if (fd < 0) return false;
  const std::string tmp(buffer.data());
  ::fchmod(fd, 0644);
  const char* p = bytes.data();
  size_t left = bytes.size();
  bool ok = true;
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    // write may accept only part of the data; the loop carries on from there.
    p += n;
    left -= static_cast<size_t>(n);
  }
  // The data must reach the disk before the rename, or a crash could leave the final name on an
  // incomplete file.
  if (ok && ::fsync(fd) != 0) ok = false;
  // Closed even after a failure, and checked because close can report a late write error.
  if (::close(fd) != 0) ok = false;
  if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) {
    ::unlink(tmp.c_str());
    return false;
  }
  FlushFolder(dest.parent_path());
  return true;
}

std::string_view DescribeReadFailure(ReadFailure failure) {
  switch (failure) {
    case ReadFailure::none: return "read";
    case ReadFailure::missing: return "missing";
    case ReadFailure::notAFile: return "not a regular file";
    case ReadFailure::tooLarge: return "too large";
    case ReadFailure::unreadable: return "unreadable";
    case ReadFailure::damaged: return "damaged";
  }
  return "unreadable";
}

// The source gives up its descriptor by taking -1, so it is closed just once.
RegularFile::RegularFile(RegularFile&& other) noexcept : fd_(other.fd_), size_(other.size_) { other.fd_ = -1; }

RegularFile& RegularFile::operator=(RegularFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    size_ = other.size_;
    other.fd_ = -1;
  }
  return *this;
}

RegularFile::~RegularFile() {
  if (fd_ >= 0) ::close(fd_);
}

// The failure travels as the error's kind, which ReadFailureOf turns back into the enum.
Error ReadError(ReadFailure failure) { return Error(std::string(DescribeReadFailure(failure)), static_cast<int>(failure)); }

ReadFailure ReadFailureOf(const Error& error) {
  const int kind = error.kind();
  if (kind <= static_cast<int>(ReadFailure::none) || kind > static_cast<int>(ReadFailure::damaged)) return ReadFailure::none;
  return static_cast<ReadFailure>(kind);
}

ErrorOr<RegularFile> RegularFile::Open(const std::string& path) noexcept {
  // O_NONBLOCK: opening a FIFO without a writer would otherwise wait for ever. The type is
  // checked on the opened file itself, so nothing can be swapped in between.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return ReadError(ReadFailure::missing);
    if (errno == EISDIR || errno == ENXIO || errno == ENODEV) return ReadError(ReadFailure::notAFile);
    return ReadError(ReadFailure::unreadable);
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return ReadError(ReadFailure::unreadable);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return ReadError(ReadFailure::notAFile);
  }
  RegularFile file;
  file.fd_ = fd;
  file.size_ = static_cast<std::uint64_t>(st.st_size);
  return file;
}

// Returns true with fewer than n bytes when the file ends first, even with none; false leaves out
// empty. pread takes its own offset, so calls do not depend on one another.
bool RegularFile::ReadAt(std::uint64_t offset, std::size_t n, std::string& out) const noexcept {
  out.clear();
  if (fd_ < 0) return false;
  // An exception leaving this noexcept function would end the program, so a failed allocation
  // becomes an ordinary false.
  try {
    out.resize(n);
  } catch (...) {
    out.clear();
    return false;
  }
  std::size_t got = 0;
  while (got < n) {
    const ssize_t r = ::pread(fd_, out.data() + got, n - got, static_cast<off_t>(offset + got));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      out.clear();
      return false;
    }
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  out.resize(got);
  return true;
}

ErrorOr<std::string> RegularFile::ReadAll(std::size_t maxBytes) const noexcept {
  std::string out;
  if (fd_ < 0) return ReadError(ReadFailure::unreadable);
  if (size_ > maxBytes) return ReadError(ReadFailure::tooLarge);
  // One byte more than the bound tells a file that grew since it was opened.
  const std::size_t want = static_cast<std::size_t>(size_) < maxBytes ? static_cast<std::size_t>(size_) + 1 : maxBytes + 1;
  if (!ReadAt(0, want, out)) return ReadError(ReadFailure::unreadable);
  if (out.size() > maxBytes) return ReadError(ReadFailure::tooLarge);
  if (out.size() > size_) {
    // Grew but still within the bound: read the rest as well.
    std::string rest;
    // Reads in 64 KiB steps until a read comes back empty. This also covers files that state size
    // 0 but have content.
    for (;;) {
      if (!ReadAt(out.size(), 1 << 16, rest)) return ReadError(ReadFailure::unreadable);
      if (rest.empty()) break;
      if (out.size() + rest.size() > maxBytes) return ReadError(ReadFailure::tooLarge);
      out += rest;
    }
  }
  return out;
}

ErrorOr<std::string> ReadRegularFile(const std::string& path, std::size_t maxBytes) noexcept {
  ErrorOr<RegularFile> file = RegularFile::Open(path);
  if (!file) return file.error();
  return file->ReadAll(maxBytes);
}

ReadFailure ReadFileBounded(const std::string& path, std::size_t maxBytes, std::string& out) noexcept {
  out.clear();
  ErrorOr<std::string> bytes = ReadRegularFile(path, maxBytes);
  if (!bytes) return ReadFailureOf(bytes.error());
  out = std::move(bytes).value();
  return ReadFailure::none;
}

bool ReadWholeFile(const std::string& path, std::string& out) noexcept {
  // Half the range of size_t is no limit in practice, yet leaves room for the limit plus one in
  // ReadAll.
  return ReadFileBounded(path, static_cast<std::size_t>(-1) / 2, out) == ReadFailure::none;
}

bool IsAtomicWriteTempName(std::string_view name) {
  // ".b.json.arbook-tmp-Ab12Cd" matches: the mark starts at 7, and 7 + 12 + 6 is the full length
  // of 25.
  const std::size_t mark = name.rfind(kTempMark);
  if (mark != std::string_view::npos && name.size() > 1 && name[0] == '.' && mark > 1 &&
      name.size() == mark + kTempMark.size() + 6)
    return true;
  // A second accepted form ends in ".tmp" and digits, as in "b.json.tmp42"; a bare "b.json.tmp"
  // does not match.
  const std::size_t old = name.rfind(".tmp");
  return old != std::string_view::npos && old > 0 && AllDigits(name.substr(old + 4));
}

// Looks at this folder only, not below it, and returns 0 if it cannot be opened. A temporary file
// still being written matches as well, and removing it would make that write's rename fail, so run
// this before writes to the folder begin.
int RemoveAtomicWriteLeftovers(const std::string& folder) noexcept {
  int removed = 0;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::error_code typeEc;
    // symlink_status: a link named like a leftover is not followed, and not ours to remove.
    if (!std::filesystem::is_regular_file(it->symlink_status(typeEc))) continue;
    const std::string name = it->path().filename().string();
    if (!IsAtomicWriteTempName(name)) continue;
    std::error_code removeEc;
    if (std::filesystem::remove(it->path(), removeEc)) ++removed;
  }
  return removed;
}

}  // namespace arbook
