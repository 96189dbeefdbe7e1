#pragma once
// Builds asset bundles: zip archives whose entry names are the asset paths. Videos are stored
// uncompressed so that a player can read them in place from the bundle file; everything else
// is deflated. Entries are sorted by asset path and carry a fixed time stamp, so the same input
// always gives the same bytes. The archive is written to a temporary file next to the target
// and renamed into place.
#include <filesystem>
#include <string>
#include <vector>

namespace arbook::pack {

struct PackSource {
  std::string assetPath;            // name inside the bundle, '/' separated
  std::filesystem::path filePath;   // where the bytes are read from
};

// Whether an asset path names a video (.mp4, .webm, .mkv, .mov, any case).
bool IsVideoAsset(const std::string& assetPath);

// Every regular file under dir, named by its path relative to dir; hidden files and folders
// (names starting with '.') are left out. Sorted by asset path. Empty when dir cannot be read.
std::vector<PackSource> CollectFolder(const std::filesystem::path& dir, std::string* error);

// Writes the sources (in the order given) as a bundle to outFile. False with a reason on failure;
// the old outFile, if any, is then left as it was.
bool PackFiles(const std::vector<PackSource>& sources, const std::filesystem::path& outFile,
               std::string* error);

// CollectFolder + PackFiles.
bool PackFolder(const std::filesystem::path& inDir, const std::filesystem::path& outFile,
                std::string* error);

}  // namespace arbook::pack
