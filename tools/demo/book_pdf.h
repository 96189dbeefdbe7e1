#pragma once
// The demo book for printing: a PDF with one A4 portrait page per AR target, the target's
// picture centred on its page at exactly its printed size, so that the recognizer's poses
// come out in true metres when the book is printed at 100 %. Below the picture: the target's
// name in small print and a line asking for printing at actual size. Pictures are embedded
// with all their pixels, losslessly.
#include <filesystem>
#include <string>
#include <vector>

namespace arbook::demo {

// A4 in PDF points (1/72 inch).
inline constexpr double kA4WidthPoints = 210.0 / 25.4 * 72.0;
inline constexpr double kA4HeightPoints = 297.0 / 25.4 * 72.0;

struct BookPage {
  std::string name;
  double width = 0, height = 0;     // printed size in metres
  std::filesystem::path picture;    // PNG
};

// Writes the whole book or nothing (the file appears by rename); the captions are set in the
// font file `fontPath` (none when empty or unreadable). False with a message when a picture
// cannot be read, a target does not fit on an A4 page with room for its caption, or the PDF
// cannot be made. For one thread at a time.
bool WriteBookPdf(const std::filesystem::path& path, const std::vector<BookPage>& pages, const std::string& fontPath,
                  std::string& error);

}  // namespace arbook::demo
