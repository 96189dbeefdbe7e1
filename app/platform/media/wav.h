#pragma once
// WAV files (RIFF/WAVE, 16-bit PCM): writing a clip and reading one back. Reading takes what
// the app writes and what the demo content holds; anything else is refused, never guessed.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/media/audio_clip.h"

namespace arbook {

// The bytes of a 16-bit PCM WAV file holding the clip's samples (clamped to -1..1).
std::vector<std::uint8_t> EncodeWav(const AudioClip& clip);
// Written in one piece (temporary file, then rename); false on failure.
bool WriteWav(const std::string& path, const AudioClip& clip);
// A clip from WAV bytes (8- or 16-bit PCM, plain or extensible header, any channel count up to
// 255, any rate up to 384 kHz); null for anything else.
AudioClipPtr DecodeWav(std::span<const std::uint8_t> bytes, const std::string& name);
AudioClipPtr ReadWav(const std::string& path, const std::string& name);

}  // namespace arbook
