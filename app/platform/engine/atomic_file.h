#pragma once
// Writing a file in one piece: the bytes go to a temporary file in the same folder, which is
// flushed and renamed over the destination, so a crash leaves the old file or the new one.
#include <string>
#include <string_view>

namespace arbook {

// Creates missing parent folders. False (and the old file untouched) on any failure.
bool WriteFileAtomically(const std::string& path, std::string_view bytes);
// Whole file, or false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& out);
// Creates the folder and its parents; true when it exists afterwards.
bool MakeDirectories(const std::string& path);

}  // namespace arbook
