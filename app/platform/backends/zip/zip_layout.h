#pragma once
// Where the data of each zip entry starts in the file. libzip reads entries but does not tell
// their file offsets, which a player needs to decode a stored video in place; this reads the
// central directory and the local headers for that alone, with every length bounds-checked.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace arbook::zip {

struct EntryLayout {
  std::uint16_t method = 0;          // 0 = stored
  std::uint64_t dataOffset = 0;      // first byte after the local header
  std::uint64_t compressedSize = 0;
  std::uint64_t uncompressedSize = 0;
};

// One record per central directory entry, in directory order; nullopt for anything that does
// not hold together (truncated, offsets outside the file, archives with a prefix).
std::optional<std::vector<EntryLayout>> ReadLayout(const std::string& path);

}  // namespace arbook::zip
