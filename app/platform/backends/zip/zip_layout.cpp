/*
 * Finds where each zip entry's data begins by reading the archive's own records with pread.
 * ReadLayout opens the file, has FindDirectory locate the central directory from the end of the
 * file, loads that directory into memory and walks its records, visiting each entry's local header
 * on the way. Offsets and lengths come from the file itself, so they are compared with the bytes
 * really present, and a bad directory record or local header gives nullopt for the whole archive,
 * not a partial list.
 */
#include "platform/backends/zip/zip_layout.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>

namespace arbook::zip {

namespace {

constexpr std::uint32_t kEocdSig = 0x06054b50;
constexpr std::uint32_t kZip64LocatorSig = 0x07064b50;
constexpr std::uint32_t kZip64EocdSig = 0x06064b50;
constexpr std::uint32_t kCentralSig = 0x02014b50;
constexpr std::uint32_t kLocalSig = 0x04034b50;
constexpr std::uint64_t kMaxCentralDirectory = 64ull << 20;

class File {
 public:
  // size_ stays 0 when the open or fstat fails or the path is not a regular file, so ok() refuses
  // all of these along with empty files.
  explicit File(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    struct stat st {};
    if (fd_ >= 0 && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) size_ = static_cast<std::uint64_t>(st.st_size);
  }
  ~File() {
    if (fd_ >= 0) ::close(fd_);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  bool ok() const { return fd_ >= 0 && size_ > 0; }
  std::uint64_t size() const { return size_; }

  bool Read(std::uint64_t offset, std::size_t n, std::vector<std::uint8_t>& out) const {
    // Compares n with size_ - offset instead of adding, since offset + n could wrap: with size 100
    // and offset 90, n may be at most 10.
    if (offset > size_ || n > size_ - offset) return false;
    out.resize(n);
    std::size_t got = 0;
    while (got < n) {
      const ssize_t r = ::pread(fd_, out.data() + got, n - got, static_cast<off_t>(offset + got));
      if (r <= 0) return false;
      got += static_cast<std::size_t>(r);
    }
    return true;
  }

 private:
  int fd_;
  std::uint64_t size_ = 0;
};

std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t U32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint64_t U64(const std::uint8_t* p) {
  return static_cast<std::uint64_t>(U32(p)) | (static_cast<std::uint64_t>(U32(p + 4)) << 32);
}

struct Directory {
  std::uint64_t count = 0, size = 0, offset = 0;
};

std::optional<Directory> FindDirectory(const File& file) {
  // 22 bytes of end record, up to 65535 of comment, and the 20-byte zip64 locator in front: the
  // search needs to look no further back.
  const std::uint64_t tailSize = std::min<std::uint64_t>(file.size(), 22 + 0xFFFF + 20);
  const std::uint64_t tailStart = file.size() - tailSize;
  std::vector<std::uint8_t> tail;
  if (tailSize < 22 || !file.Read(tailStart, static_cast<std::size_t>(tailSize), tail)) return std::nullopt;

  // The end record is the last signature whose comment reaches exactly to the end of the file.
  for (std::size_t pos = tail.size() - 22 + 1; pos-- > 0;) {
    const std::uint8_t* p = tail.data() + pos;
    if (U32(p) != kEocdSig || pos + 22 + U16(p + 20) != tail.size()) continue;
    Directory dir{U16(p + 10), U32(p + 12), U32(p + 16)};
    // A field filled with ones means the real value sits in the zip64 record. Its 20-byte locator
    // lies directly before the end record, and all three values are then taken from there.
    if (dir.count == 0xFFFF || dir.size == 0xFFFFFFFF || dir.offset == 0xFFFFFFFF) {
      if (pos < 20 || U32(p - 20) != kZip64LocatorSig) return std::nullopt;
      std::vector<std::uint8_t> rec;
      if (!file.Read(U64(p - 20 + 8), 56, rec) || U32(rec.data()) != kZip64EocdSig) return std::nullopt;
      dir = Directory{U64(rec.data() + 32), U64(rec.data() + 40), U64(rec.data() + 48)};
    }
    return dir;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::vector<EntryLayout>> ReadLayout(const std::string& path) {
  File file(path);
  if (!file.ok()) return std::nullopt;
  const auto dir = FindDirectory(file);
  if (!dir || dir->size > kMaxCentralDirectory || dir->offset > file.size() ||
      dir->size > file.size() - dir->offset) {
    return std::nullopt;
  }
  std::vector<std::uint8_t> cd;
  if (!file.Read(dir->offset, static_cast<std::size_t>(dir->size), cd)) return std::nullopt;

  std::vector<EntryLayout> out;
  std::vector<std::uint8_t> local;
  std::size_t pos = 0;
  for (std::uint64_t i = 0; i < dir->count; ++i) {
    // pos never passes cd.size(), so the subtraction cannot wrap, and each round uses up at least
    // 46 bytes, which bounds the loop whatever count claims.
    if (cd.size() - pos < 46) return std::nullopt;
    const std::uint8_t* p = cd.data() + pos;
    if (U32(p) != kCentralSig) return std::nullopt;
    EntryLayout e;
    e.method = U16(p + 10);
    e.compressedSize = U32(p + 20);
    e.uncompressedSize = U32(p + 24);
    const std::size_t nameLen = U16(p + 28), extraLen = U16(p + 30), commentLen = U16(p + 32);
    std::uint64_t localOffset = U32(p + 42);
    if (cd.size() - pos < 46 + nameLen + extraLen + commentLen) return std::nullopt;

    // Sizes and offsets that do not fit 32 bits sit in the zip64 extra field, in this order.
    const std::uint8_t* x = p + 46 + nameLen;
    const std::uint8_t* xEnd = x + extraLen;
    while (xEnd - x >= 4) {
      const std::uint16_t id = U16(x), len = U16(x + 2);
      if (xEnd - x - 4 < static_cast<std::ptrdiff_t>(len)) break;
      if (id == 0x0001) {
        const std::uint8_t* v = x + 4;
        const std::uint8_t* vEnd = v + len;
        auto take = [&](std::uint64_t& field) {
          if (vEnd - v >= 8) {
            field = U64(v);
            v += 8;
          }
        };
        // The 32-bit maximum marks a field as moved here, and only such fields take 8 bytes;
        // reading one that was not moved would shift those after it.
        if (e.uncompressedSize == 0xFFFFFFFF) take(e.uncompressedSize);
        if (e.compressedSize == 0xFFFFFFFF) take(e.compressedSize);
        if (localOffset == 0xFFFFFFFF) take(localOffset);
      }
      x += 4 + len;
    }

    if (!file.Read(localOffset, 30, local) || U32(local.data()) != kLocalSig) return std::nullopt;
    // The lengths come from the local header, whose extra field may differ in length from the
    // central one. A header at 1000 with lengths 8 and 4 puts the data at 1000 + 30 + 8 + 4 =
    // 1042.
    e.dataOffset = localOffset + 30 + U16(local.data() + 26) + U16(local.data() + 28);
    if (e.dataOffset > file.size() || e.compressedSize > file.size() - e.dataOffset) return std::nullopt;
    out.push_back(e);
    pos += 46 + nameLen + extraLen + commentLen;
  }
  return out;
}

}  // namespace arbook::zip
