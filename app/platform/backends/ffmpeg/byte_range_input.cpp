/*
 * Presents a slice of a file to FFmpeg as if it were a complete file. Open checks the slice,
 * builds an AVIOContext around ReadPacket and Seek, and opens the demuxer on it; from then on
 * FFmpeg calls those two whenever it needs data. pos_ counts from the start of the slice, and
 * start_ is added only when reading from the file. The object owns the descriptor, the IO context
 * and the format context, and its destructor also cleans up after an Open that stops halfway.
 */
#include "platform/backends/ffmpeg/byte_range_input.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace arbook::ffmpeg {

namespace {
constexpr int kBufferSize = 32 * 1024;
}

std::unique_ptr<ByteRangeInput> ByteRangeInput::Open(const std::string& path, std::uint64_t offset,
                                                     std::uint64_t size) {
  std::unique_ptr<ByteRangeInput> in(new ByteRangeInput());
  in->fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (in->fd_ < 0) return nullptr;
  struct stat st {};
  if (::fstat(in->fd_, &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  const auto fileSize = static_cast<std::uint64_t>(st.st_size);
  // Written as a subtraction because offset + size could overflow; the test before it keeps the
  // subtraction from wrapping. In a file of 1000 bytes, offset 900 allows a size of up to 100.
  if (size == 0 || offset > fileSize || size > fileSize - offset) return nullptr;
  in->start_ = offset;
  in->size_ = size;

  auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
  if (!buffer) return nullptr;
  // FFmpeg keeps the raw pointer to this object for its callbacks, so the object must stay at one
  // address while the context exists.
  in->io_ = avio_alloc_context(buffer, kBufferSize, 0, in.get(), &ReadPacket, nullptr, &Seek);
  if (!in->io_) {
    av_free(buffer);
    return nullptr;
  }
  AVFormatContext* fmt = avformat_alloc_context();
  if (!fmt) return nullptr;
  fmt->pb = in->io_;
  fmt->flags |= AVFMT_FLAG_CUSTOM_IO;
  // On failure avformat_open_input frees fmt itself; the IO context stays ours.
  if (avformat_open_input(&fmt, nullptr, in->KnownFormat(), nullptr) < 0) return nullptr;
  // Stored only after success, as a failed open has already freed the context and the destructor
  // must not close it again.
  in->format_ = fmt;
  return in;
}

// The containers bundles hold are told apart by their first bytes, which spares the general
// probe that asks every demuxer FFmpeg knows (most of the cost of opening a small clip).
const AVInputFormat* ByteRangeInput::KnownFormat() const {
  // pread leaves pos_ and the descriptor's offset alone, so the demuxer still starts at byte 0 of
  // the slice. A null result makes FFmpeg probe the format itself.
  std::uint8_t head[12] = {};
  if (size_ < sizeof head || ::pread(fd_, head, sizeof head, static_cast<off_t>(start_)) != static_cast<ssize_t>(sizeof head)) {
    return nullptr;
  }
  // An MP4 box begins with a four-byte size that varies between files, so the comparison starts at
  // its type, at byte 4.
  if (head[4] == 'f' && head[5] == 't' && head[6] == 'y' && head[7] == 'p') return av_find_input_format("mp4");
  if (head[0] == 0x1A && head[1] == 0x45 && head[2] == 0xDF && head[3] == 0xA3) return av_find_input_format("matroska");
  return nullptr;
}

ByteRangeInput::~ByteRangeInput() {
  // The demuxer goes first because it still refers to the IO context, which it does not free when
  // the caller supplied it.
  if (format_) avformat_close_input(&format_);
  if (io_) {
    // Freed through the context, not through the pointer from Open, because FFmpeg may have
    // replaced the buffer since.
    av_freep(&io_->buffer);
    avio_context_free(&io_);
  }
  if (fd_ >= 0) ::close(fd_);
}

int ByteRangeInput::ReadPacket(void* opaque, std::uint8_t* buf, int size) {
  auto* self = static_cast<ByteRangeInput*>(opaque);
  if (size <= 0) return 0;
  // Reads stop at the end of the slice even where the file goes on: with size_ 100 and pos_ 90, a
  // request for 32768 bytes gets at most 10, and once pos_ is 100 the answer is end of file.
  const std::uint64_t left = self->size_ - std::min(self->pos_, self->size_);
  if (left == 0) return AVERROR_EOF;
  const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(left, static_cast<std::uint64_t>(size)));
  const ssize_t got = ::pread(self->fd_, buf, want, static_cast<off_t>(self->start_ + self->pos_));
  if (got < 0) return AVERROR(EIO);
  if (got == 0) return AVERROR_EOF;
  self->pos_ += static_cast<std::uint64_t>(got);
  return static_cast<int>(got);
}

std::int64_t ByteRangeInput::Seek(void* opaque, std::int64_t offset, int whence) {
  auto* self = static_cast<ByteRangeInput*>(opaque);
  const auto size = static_cast<std::int64_t>(self->size_);
  std::int64_t target;
  // AVSEEK_FORCE is a flag that may be added to whence, so it is masked off before the comparison.
  // AVSEEK_SIZE only asks for the length and must leave pos_ unchanged.
  switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE: return size;
    case SEEK_SET: target = offset; break;
    case SEEK_CUR: target = static_cast<std::int64_t>(self->pos_) + offset; break;
    case SEEK_END: target = size + offset; break;
    default: return AVERROR(EINVAL);
  }
  // The end itself is a valid target, where the next read reports end of file. With a size of
  // 1000, SEEK_END and -8 give 992, while +1 is refused and pos_ stays as it was.
  if (target < 0 || target > size) return AVERROR(EINVAL);
  self->pos_ = static_cast<std::uint64_t>(target);
  return target;
}

}  // namespace arbook::ffmpeg
