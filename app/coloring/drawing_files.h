#pragma once
// The files of saved drawings: which picture names may become file names, the export file
// name, bounded PNG decoding of files from disk, and PNG files written in one piece.
#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/engine/color.h"
#include "platform/engine/error_or.h"
#include "platform/media/picture_codec.h"

namespace arbook::drawing_files {

// The largest saved drawing or thumbnail decoded, per side.
inline constexpr int kMaxSide = 4096;

// Picture names come from the bundle: only a name that cannot leave drawSave/ becomes part
// of a path (not empty, no "/", "\", "..", no control character).
bool IsSafePictureName(std::string_view name);

// "{year}{month}{day}-{hour}{minute}{second}-{name}.png", every part but the year two digits
// at least: 20240305-090703-2-05.png.
std::string ExportFileName(const std::tm& local, std::string_view name);

// The picture in a PNG file, or the reason when the file is missing (kind ReadFailure::missing),
// not a regular file (never opened for reading), unreadable, not a PNG, larger than kMaxSide on
// a side (checked from the header before the rest is read), or does not decode.
ErrorOr<Picture> ReadPng(const std::string& path);

// Encodes and writes through a temporary file in the same folder; false on any failure, with
// the old file untouched.
bool WritePng(const std::string& path, int width, int height, std::span<const Color32> pixels);

// Whether any pixel is neither opaque white nor opaque black: a picture that holds colour.
bool HoldsColour(std::span<const Color32> pixels);

enum class Saved { Written, Removed, Failed };

// What leaving a picture does with its files: a picture that holds colour is written in full
// to drawingPath and then, scaled bilinearly to thumbWidth x thumbHeight, to thumbPath; a
// picture of only white and black has both files removed.
Saved SaveDrawing(const std::string& drawingPath, const std::string& thumbPath, int width, int height,
                  std::span<const Color32> pixels, int thumbWidth, int thumbHeight);

}  // namespace arbook::drawing_files
