/*
 * Turns audio clips into 16-bit PCM WAV bytes and reads 8- or 16-bit PCM WAV back into clips.
 * ReadWav works in two passes: ParseWavHeader finds the declared length in the head of the file,
 * and only when that is within the caller's limit are the samples read and given to DecodeWav.
 * Both parsers walk the chunk list with the same limits on format, channels and rate, so a change
 * to what is accepted belongs in both.
 */
#include "platform/media/wav.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/atomic_file.h"

namespace arbook {

namespace {

void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(v & 0xff);
  out.push_back(v >> 8);
}
// The top byte is widened to unsigned first: 0x80 or more shifted by 24 as an int would run into
// the sign bit.
std::uint32_t Get32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t Get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

constexpr int kFormatExtensible = 0xFFFE;
constexpr int kMaxChannels = 255;
constexpr std::size_t kHeaderBytes = 44;

void Set16(std::uint8_t* p, std::uint16_t v) {
  p[0] = v & 0xff;
  p[1] = v >> 8;
}
void Set32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = (v >> (8 * i)) & 0xff;
}

// A sample as 16-bit PCM: times 32767, truncated toward zero.
std::int16_t ToPcm16(float s) {
  // clamp lets a NaN through, and converting one to an integer is undefined, so it becomes silence
  // here.
  if (std::isnan(s)) return 0;
  const double c = std::clamp(static_cast<double>(s), -1.0, 1.0);
  return static_cast<std::int16_t>(std::trunc(c * 32767.0));
}

}  // namespace

std::vector<std::uint8_t> EncodeWav(const AudioClip& clip) {
  const auto& data = clip.data();
  const std::uint64_t dataBytes = static_cast<std::uint64_t>(data.size()) * 2;
  // The RIFF size field is 32 bits and counts everything after its own first 8 bytes, so the
  // samples plus 36 header bytes must fit in it.
  if (dataBytes > 0xffffffffULL - (kHeaderBytes - 8)) return {};
  std::vector<std::uint8_t> out(kHeaderBytes, 0);
  out.reserve(kHeaderBytes + dataBytes);
  for (float s : data) Put16(out, static_cast<std::uint16_t>(ToPcm16(s)));

  const auto channels = static_cast<std::uint16_t>(clip.channels());
  const auto rate = static_cast<std::uint32_t>(clip.frequency());
  std::uint8_t* h = out.data();
  std::memcpy(h, "RIFF", 4);
  Set32(h + 4, static_cast<std::uint32_t>(out.size() - 8));
  std::memcpy(h + 8, "WAVEfmt ", 8);
  Set32(h + 16, 16);
  Set16(h + 20, 1);  // PCM
  Set16(h + 22, channels);
  Set32(h + 24, rate);
  // Bytes per second: 44100 Hz in stereo gives 44100 * 2 * 2 = 176400.
  Set32(h + 28, rate * channels * 2);
  Set16(h + 32, static_cast<std::uint16_t>(channels * 2));
  Set16(h + 34, 16);
  std::memcpy(h + 36, "data", 4);
  Set32(h + 40, static_cast<std::uint32_t>(dataBytes));
  return out;
}

bool WriteWav(const std::string& path, const AudioClip& clip) {
  auto bytes = EncodeWav(clip);
  // Empty means too long for a WAV; a clip without samples still encodes to the 44 header bytes
  // and is written.
  if (bytes.empty()) return false;
  return WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

AudioClipPtr DecodeWav(std::span<const std::uint8_t> b, const std::string& name) {
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
    return nullptr;
  int channels = 0, rate = 0, bits = 0, format = 0;
  size_t pos = 12;
  while (pos + 8 <= b.size()) {
    const std::uint8_t* chunk = b.data() + pos;
    std::uint64_t len = Get32(chunk + 4);
    if (pos + 8 + len > b.size()) len = b.size() - pos - 8;  // a cut data chunk keeps what is there
    if (std::memcmp(chunk, "fmt ", 4) == 0 && len >= 16) {
      format = Get16(chunk + 8);
      // The extensible header, which writers use for more than two channels, names the sample
      // format in its sub-format code instead.
      if (format == kFormatExtensible && len >= 40) format = Get16(chunk + 8 + 24);
      channels = Get16(chunk + 10);
      rate = static_cast<int>(Get32(chunk + 12));
      bits = Get16(chunk + 22);
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      // format is still 0 when no usable fmt chunk came before the data, so such a file is refused
      // here too.
      if (format != 1 || channels <= 0 || channels > kMaxChannels || rate <= 0 || rate > 384000 || (bits != 8 && bits != 16))
        return nullptr;
      const int bytesPerSample = bits / 8;
      // A partial last frame is dropped: 10 bytes of 16-bit stereo at 4 bytes a frame make 2
      // frames.
      const size_t frames = len / (static_cast<size_t>(bytesPerSample) * channels);
      auto clip = AudioClip::Create(name, static_cast<int>(frames), channels, rate);
      if (!clip) return nullptr;
      auto& out = clip->data();
      const std::uint8_t* p = chunk + 8;
      for (size_t i = 0; i < frames * channels; ++i) {
        // 16-bit samples are signed, so -32768 becomes -1.0; 8-bit ones are unsigned around 128,
        // so 0 becomes -1.0 and 128 silence. Encoding scales by 32767, so a full 1.0 comes back as
        // 32767 / 32768, just under 1.
        out[i] = bits == 16 ? static_cast<std::int16_t>(Get16(p + 2 * i)) / 32768.0f : (p[i] - 128) / 128.0f;
      }
      return clip;
    }
    // Chunks start at even offsets, so an odd length is followed by a pad byte: a 5-byte chunk
    // moves pos by 8 + 5 + 1 = 14.
    pos += 8 + len + (len & 1);
  }
  return nullptr;
}

std::optional<WavHeader> ParseWavHeader(std::span<const std::uint8_t> b) {
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
    return std::nullopt;
  WavHeader h;
  bool haveFormat = false;
  std::size_t pos = 12;
  while (pos + 8 <= b.size()) {
    const std::uint8_t* chunk = b.data() + pos;
    // Kept as declared, not cut to the buffer as in DecodeWav, because b may be just the head of a
    // file: dataBytes and frames may reach beyond it.
    const std::uint64_t len = Get32(chunk + 4);
    if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) return std::nullopt;
      h.dataOffset = pos + 8;
      h.dataBytes = len;
      if (h.format != 1 || h.channels <= 0 || h.channels > kMaxChannels || h.rate <= 0 || h.rate > 384000 ||
          (h.bits != 8 && h.bits != 16))
        return std::nullopt;
      h.frames = len / (static_cast<std::uint64_t>(h.bits / 8) * static_cast<std::uint64_t>(h.channels));
      return h;
    }
    // The 16 basic format bytes must lie inside b, since len is only a claim; the extensible
    // sub-format needs 26.
    if (std::memcmp(chunk, "fmt ", 4) == 0 && len >= 16 && pos + 8 + 16 <= b.size()) {
      h.format = Get16(chunk + 8);
      if (h.format == kFormatExtensible && len >= 40 && pos + 8 + 26 <= b.size()) h.format = Get16(chunk + 8 + 24);
      h.channels = Get16(chunk + 10);
      h.rate = static_cast<int>(Get32(chunk + 12));
      h.bits = Get16(chunk + 22);
      haveFormat = true;
    }
    pos += 8 + len + (len & 1);
  }
  return std::nullopt;
}

AudioClipPtr ReadWav(const std::string& path, const std::string& name, std::uint64_t maxFrames, std::string* why) {
  auto fail = [why](std::string text) -> AudioClipPtr {
    if (why) *why = std::move(text);
    return nullptr;
  };
  ErrorOr<RegularFile> opened = RegularFile::Open(path);
  if (!opened) return fail(opened.error().message());
  const RegularFile& file = *opened;
  // The header first: the data chunk's declared length says how much the clip would take.
  constexpr std::size_t kHeadBytes = 64 << 10;
  std::string head;
  if (!file.ReadAt(0, kHeadBytes, head)) return fail("unreadable");
  const std::optional<WavHeader> h =
      ParseWavHeader({reinterpret_cast<const std::uint8_t*>(head.data()), head.size()});
  if (!h) return fail("not a 8- or 16-bit PCM WAV file");
  // Checked before the samples are read, so an overlong file costs no more than its head.
  if (h->frames > maxFrames)
    return fail("longer than any page (" + std::to_string(h->frames) + " frames, at most " + std::to_string(maxFrames) + ")");
  // Only what the data chunk declares is read (a cut chunk keeps what is there).
  const std::uint64_t end = std::min<std::uint64_t>(file.size(), h->dataOffset + h->dataBytes);
  std::string bytes;
  // Read from byte 0 and not from dataOffset, because DecodeWav walks the chunks again from the
  // RIFF header.
  if (!file.ReadAt(0, static_cast<std::size_t>(end), bytes)) return fail("unreadable");
  AudioClipPtr clip = DecodeWav({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, name);
  if (!clip) return fail("not a 8- or 16-bit PCM WAV file");
  return clip;
}

}  // namespace arbook
