#pragma once
// WAV files (RIFF/WAVE, 16-bit PCM): writing a clip and reading one back. Reading takes what
// the app writes and what the demo content holds; anything else is refused, never guessed.
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/media/audio_clip.h"

namespace arbook {

// The bytes of a 16-bit PCM WAV file holding every sample of the clip, laid out as the
// recordings are: 44 zero bytes, then each sample times 32767 truncated toward zero (values
// outside -1..1 clamped first, NaN as 0), then the 44-byte header written over the zeros.
// Empty when the clip is too long for a RIFF file's 32-bit sizes.
std::vector<std::uint8_t> EncodeWav(const AudioClip& clip);
// Written in one piece (temporary file in the same folder, then rename; missing folders
// created); false on failure, and then the file that was there before is untouched.
bool WriteWav(const std::string& path, const AudioClip& clip);
// A clip from WAV bytes (8- or 16-bit PCM, plain or extensible header, any channel count up to
// 255, any rate up to 384 kHz); null for anything else.
AudioClipPtr DecodeWav(std::span<const std::uint8_t> bytes, const std::string& name);

// What a WAV header declares, up to the start of its data chunk.
struct WavHeader {
  int format = 0, channels = 0, rate = 0, bits = 0;
  std::uint64_t dataOffset = 0;  // where the samples start
  std::uint64_t dataBytes = 0;   // the data chunk's declared length
  std::uint64_t frames = 0;      // samples per channel the data chunk declares
};
// The header of the bytes, which need to reach only the data chunk's start; nothing for
// anything DecodeWav would refuse by its header.
std::optional<WavHeader> ParseWavHeader(std::span<const std::uint8_t> head);

// A clip from a regular file (a folder, a FIFO or a device is never opened for reading), whose
// header is checked before the samples are read: a file declaring more than maxFrames frames
// is refused without reading them. Null on any failure, with the reason in why.
AudioClipPtr ReadWav(const std::string& path, const std::string& name,
                     std::uint64_t maxFrames = std::numeric_limits<std::uint64_t>::max(), std::string* why = nullptr);

}  // namespace arbook
