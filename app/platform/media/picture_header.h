#pragma once
// Picture sizes read from a file's header, before any decoder sees the file: a decoder asked
// for a picture of 100000 x 100000 pixels takes the memory or throws, so the size is checked
// first. Header-only, so that every place that decodes pictures (the camera capture module
// included, which links nothing of the app) checks the same way.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace arbook::picture_header {

enum class Format { png, jpeg, bmp };

struct Header {
  Format format = Format::png;
  std::uint64_t width = 0, height = 0;
};

// The largest picture decoded for recognition: 64 megapixels and 16384 pixels a side.
inline constexpr std::uint64_t kMaxSide = 16384;
inline constexpr std::uint64_t kMaxPixels = 64'000'000;
// A picture smaller than this on a side cannot hold a page.
inline constexpr std::uint64_t kMinPageSide = 16;
// How much of a file is read to find its size: a JPEG's frame header may follow large
// metadata segments.
inline constexpr std::size_t kMaxHeadBytes = 1 << 20;

namespace detail {

inline std::uint32_t Be16(const std::uint8_t* p) { return (std::uint32_t(p[0]) << 8) | p[1]; }
inline std::uint32_t Be32(const std::uint8_t* p) { return (Be16(p) << 16) | Be16(p + 2); }
inline std::int32_t Le32(const std::uint8_t* p) {
  return static_cast<std::int32_t>(std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
                                   (std::uint32_t(p[3]) << 24));
}

inline std::optional<Header> Jpeg(std::span<const std::uint8_t> b) {
  std::size_t pos = 2;
  while (pos + 4 <= b.size()) {
    if (b[pos] != 0xFF) return std::nullopt;
    const std::uint8_t marker = b[pos + 1];
    if (marker == 0xFF) {  // fill byte
      ++pos;
      continue;
    }
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      pos += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // the end or the scan before any frame
    const std::uint32_t length = Be16(&b[pos + 2]);
    if (length < 2) return std::nullopt;
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (length < 7 || pos + 9 > b.size()) return std::nullopt;
      return Header{Format::jpeg, Be16(&b[pos + 7]), Be16(&b[pos + 5])};
    }
    pos += 2 + length;
  }
  return std::nullopt;
}

}  // namespace detail

// The format and size a picture's first bytes declare; nothing when they are no PNG, JPEG or
// BMP header, or are cut before the size.
inline std::optional<Header> Parse(std::span<const std::uint8_t> b) {
  static const std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (b.size() >= 24 && std::equal(kPng, kPng + 8, b.begin()) && b[12] == 'I' && b[13] == 'H' && b[14] == 'D' &&
      b[15] == 'R')
    return Header{Format::png, detail::Be32(&b[16]), detail::Be32(&b[20])};
  if (b.size() >= 4 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return detail::Jpeg(b);
  if (b.size() >= 26 && b[0] == 'B' && b[1] == 'M') {
    const std::int64_t w = detail::Le32(&b[18]), h = detail::Le32(&b[22]);
    if (w <= 0 || h == 0) return std::nullopt;
    return Header{Format::bmp, static_cast<std::uint64_t>(w), static_cast<std::uint64_t>(h < 0 ? -h : h)};
  }
  return std::nullopt;
}

enum class Verdict { fits, tooSmall, tooLarge, unknown, unreadable };

// What recognition may do with a picture of this header: decode it (fits), answer that it
// holds no page (tooSmall), or refuse it.
inline Verdict Check(const Header& h) {
  if (h.width == 0 || h.height == 0) return Verdict::unknown;
  if (h.width > kMaxSide || h.height > kMaxSide || h.width * h.height > kMaxPixels) return Verdict::tooLarge;
  if (h.width < kMinPageSide || h.height < kMinPageSide) return Verdict::tooSmall;
  return Verdict::fits;
}

// The first bytes of a regular file, opened without blocking; nothing for a folder, a FIFO,
// a device or a file that cannot be read.
inline std::optional<std::vector<std::uint8_t>> ReadHead(const std::string& path, std::size_t limit = kMaxHeadBytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  std::vector<std::uint8_t> head(static_cast<std::size_t>(st.st_size) < limit ? static_cast<std::size_t>(st.st_size) : limit);
  std::size_t got = 0;
  while (got < head.size()) {
    const ssize_t r = ::pread(fd, head.data() + got, head.size() - got, static_cast<off_t>(got));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got += static_cast<std::size_t>(r);
  }
  ::close(fd);
  head.resize(got);
  return head;
}

// The verdict on a picture file by its header, and the header when there is one.
inline Verdict CheckFile(const std::string& path, Header* out = nullptr) {
  const std::optional<std::vector<std::uint8_t>> head = ReadHead(path);
  if (!head) return Verdict::unreadable;
  const std::optional<Header> h = Parse(*head);
  if (!h) return Verdict::unknown;
  if (out) *out = *h;
  return Check(*h);
}

// "too large (100000 x 100000 pixels)" and the like, for a message.
inline std::string Describe(Verdict v, const Header& h) {
  const std::string size = " (" + std::to_string(h.width) + " x " + std::to_string(h.height) + " pixels)";
  switch (v) {
    case Verdict::fits: return "fits" + size;
    case Verdict::tooSmall: return "too small to hold a page" + size;
    case Verdict::tooLarge: return "too large" + size;
    case Verdict::unknown: return "not a PNG, JPEG or BMP picture";
    case Verdict::unreadable: return "not a readable file";
  }
  return "unreadable";
}

}  // namespace arbook::picture_header
