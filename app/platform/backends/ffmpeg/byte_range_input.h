#pragma once
// A demuxer over a byte range of a file: the container stored inside a bundle is read in place
// through a custom AVIOContext, so nothing is copied out of the bundle.
#include <cstdint>
#include <memory>
#include <string>

struct AVFormatContext;
struct AVInputFormat;
struct AVIOContext;

namespace arbook::ffmpeg {

class ByteRangeInput {
 public:
  // Opens the container in [offset, offset + size) of path; null when the range is outside the
  // file or holds no container FFmpeg recognises.
  static std::unique_ptr<ByteRangeInput> Open(const std::string& path, std::uint64_t offset,
                                              std::uint64_t size);
  ~ByteRangeInput();
  ByteRangeInput(const ByteRangeInput&) = delete;
  ByteRangeInput& operator=(const ByteRangeInput&) = delete;

  AVFormatContext* format() const { return format_; }

 private:
  ByteRangeInput() = default;
  const AVInputFormat* KnownFormat() const;
  static int ReadPacket(void* opaque, std::uint8_t* buf, int size);
  static std::int64_t Seek(void* opaque, std::int64_t offset, int whence);

  int fd_ = -1;
  std::uint64_t start_ = 0, size_ = 0, pos_ = 0;
  AVIOContext* io_ = nullptr;
  AVFormatContext* format_ = nullptr;
};

}  // namespace arbook::ffmpeg
