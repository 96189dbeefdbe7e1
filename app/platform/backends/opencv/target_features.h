#pragma once
// The recognizer's half of the AR target database: for every target its name, its picture's
// size and the keypoints with binary descriptors the builder found in it, in the target
// picture's pixels (origin top left, as the picture is stored). Written as one versioned file
// beside targets.txt; a file that is cut short, damaged, foreign or of another version does not
// load (the data-set load then fails), and nothing in it is trusted before it is checked.
#include <cstdint>
#include <string>
#include <vector>

namespace arbook::opencv {

struct TargetKeypoint {
  float x = 0, y = 0;  // target picture pixels
  float size = 0;      // the detector's diameter, in target picture pixels
  float angle = 0;     // degrees
};

struct TargetFeatures {
  static constexpr int kDescriptorBytes = 32;
  // A small grey copy of the picture, for checking a found target's appearance and for
  // aligning its outline to the frame.
  static constexpr int kThumbnailSide = 64;
  std::string name;
  float printedWidth = 0;  // metres, the printed target's width
  int imageWidth = 0, imageHeight = 0;
  std::vector<TargetKeypoint> keypoints;
  std::vector<std::uint8_t> descriptors;  // kDescriptorBytes per keypoint, in keypoint order
  std::vector<std::uint8_t> thumbnail;    // kThumbnailSide^2 grey pixels, rows top first
};

// The feature file's name inside the data-set folder.
inline constexpr const char* kFeatureFileName = "targets.features";
// 2: the builder's views at a quarter scale (a file of version 1 lacks them, so it is built
// again rather than read).
inline constexpr std::uint32_t kFeatureFileVersion = 2;

// Limits a file from outside must keep.
inline constexpr std::uint32_t kMaxTargets = 4096;
inline constexpr std::uint32_t kMaxKeypointsPerTarget = 65536;
inline constexpr int kMaxTargetSide = 16384;

// A target name as the database may spell it: letters, digits, '_' and '-', 1 to 64 of them.
bool IsValidTargetName(const std::string& name);

std::vector<std::uint8_t> EncodeFeatureFile(const std::vector<TargetFeatures>& targets);
// False with a reason for anything but a complete, consistent file of this version.
bool DecodeFeatureFile(const std::vector<std::uint8_t>& bytes, std::vector<TargetFeatures>& out, std::string& error);

// Written to a temporary file beside `path` and renamed into place.
bool WriteFeatureFile(const std::string& path, const std::vector<TargetFeatures>& targets, std::string& error);
bool ReadFeatureFile(const std::string& path, std::vector<TargetFeatures>& out, std::string& error);

}  // namespace arbook::opencv
