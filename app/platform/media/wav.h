#pragma once
// WAV files (RIFF/WAVE, 16-bit PCM): writing a clip and reading one back. Reading takes what
// the app writes and what the demo content holds; anything else is refused, never guessed.
#include <cstdint>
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
AudioClipPtr ReadWav(const std::string& path, const std::string& name);

}  // namespace arbook
