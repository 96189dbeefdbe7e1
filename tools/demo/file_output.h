#pragma once
// Files the demo writes appear whole or not at all: bytes go to a temporary file in the same
// folder, which is then renamed into place.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace arbook::demo {

bool WriteFileAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// A temporary name next to path for writers that need a file name of their own (the muxer).
std::filesystem::path TempPathFor(const std::filesystem::path& path);

}  // namespace arbook::demo
