// The printable book's PDF as poppler reads it: one A4 page per target, every picture with all
// its pixels, the right way up, centred at its printed size; and a book that cannot be made
// leaves no file behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <regex>

#include "common/external_reader.h"
#include "demo/book_pdf.h"
#include "demo/text_painter.h"
#include "platform/backends/png/png_codec.h"

namespace arbook::test {
namespace {

namespace fs = std::filesystem;

// Pictures and the finished book share one temporary directory. Files() leaves the .png inputs
// out, so whatever it lists was put there by the book writer.
class BookPdfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("arbook-book-pdf-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // A picture whose top half is red and bottom half blue (rows are stored bottom first).
  fs::path WritePicture(const std::string& name, int width, int height) {
    std::vector<Color32> pixels(static_cast<size_t>(width) * height);
    // Since y counts from the bottom, y >= height / 2 is the upper half: with height 30, rows 15
    // to 29 are red. A flipped page would therefore show blue on top.
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        pixels[static_cast<size_t>(y) * width + x] = y >= height / 2 ? Color32{220, 20, 20, 255} : Color32{20, 20, 220, 255};
    const fs::path path = dir / (name + ".png");
    const auto bytes = png::Encode(width, height, pixels);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the path is handed out.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path;
  }
  std::vector<fs::path> Files() const {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().extension() != ".png") files.push_back(e.path().filename());
    return files;
  }

  fs::path dir;
};

TEST_F(BookPdfTest, PagesAreA4WithEachPictureWholeAndUprightAtItsPrintedSize) {
  // The checks depend on external programs, so a machine without them skips the test instead of
  // failing it.
  for (const char* tool : {"pdfinfo", "pdfimages", "pdftoppm"})
    if (!HaveTool(tool)) GTEST_SKIP() << tool << " (poppler-utils) is not installed";
  const fs::path pdf = dir / "book.pdf";
  std::string error;
  // Sizes are in metres and match the pixel proportions: 0.16 x 0.08 for 60 x 30 pixels, 0.05 x
  // 0.20 for 25 x 100.
  ASSERT_TRUE(demo::WriteBookPdf(pdf,
                                 {{"WIDE", 0.16, 0.08, WritePicture("wide", 60, 30)},
                                  {"TALL", 0.05, 0.20, WritePicture("tall", 25, 100)}},
                                 demo::DefaultFontPath(), error))
      << error;
  // Nothing but the book may remain, so a leftover working file would fail here too.
  EXPECT_EQ(Files(), std::vector<fs::path>{"book.pdf"});

  int status = 0;
  // Error output is merged in so that a failed assertion prints the tool's own message.
  const std::string info = Output("pdfinfo -f 1 -l 2 '" + pdf.string() + "' 2>&1", status);
  ASSERT_EQ(status, 0) << info;
  EXPECT_TRUE(std::regex_search(info, std::regex("Pages: +2\n"))) << info;
  // A4 is 210 x 297 mm, and at 72 points to 25.4 mm that is about 595.276 x 841.890 points. The
  // open-ended digits allow for different rounding.
  for (const char* page : {"1", "2"})
    EXPECT_TRUE(std::regex_search(info, std::regex(std::string("Page +") + page + " size: +595.27\\d* x 841.89\\d* pts \\(A4\\)")))
        << info;

  // Lines "page num type width height ...": the pictures' own pixel sizes, nothing resampled.
  const std::string images = Output("pdfimages -list '" + pdf.string() + "' 2>&1", status);
  ASSERT_EQ(status, 0) << images;
  EXPECT_TRUE(std::regex_search(images, std::regex("\n +1 +0 +image +60 +30 +rgb"))) << images;
  EXPECT_TRUE(std::regex_search(images, std::regex("\n +2 +1 +image +25 +100 +rgb"))) << images;

  // The first page at 254 dpi (10 pixels a millimetre): 160 x 80 mm centred, red over blue.
  const fs::path raster = dir / "page";
  // With -singlefile the output is named page.png, without a page number, which is the name opened
  // below.
  Output("pdftoppm -f 1 -l 1 -r 254 -png -singlefile '" + pdf.string() + "' '" + raster.string() + "'", status);
  ASSERT_EQ(status, 0);
  std::ifstream in(raster.string() + ".png", std::ios::binary);
  // The extra parentheses around the first iterator stop this line from being parsed as a function
  // declaration.
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::optional<Picture> page = png::Decode(bytes);
  ASSERT_TRUE(page);
  ASSERT_NEAR(page->width, 2100, 1);
  ASSERT_NEAR(page->height, 2970, 1);
  // Probes measure down from the top edge but decoded rows start at the bottom, hence the flip: 0
  // mm maps to row height - 1. There is no bounds check, so probes must lie on the page.
  auto at = [&](double xMm, double yMm) {
    const int x = static_cast<int>(xMm * 10), y = page->height - 1 - static_cast<int>(yMm * 10);
    return page->pixels[static_cast<size_t>(y) * page->width + x];
  };
  enum Ink { kRed, kBlue, kPaper, kOther };
  // The wide limits tolerate slight colour shifts. Anything in between becomes kOther, which no
  // probe expects, so it fails.
  auto ink = [](Color32 c) {
    if (c.r > 150 && c.g < 100 && c.b < 100) return kRed;
    if (c.b > 150 && c.r < 100 && c.g < 100) return kBlue;
    if (c.r > 200 && c.g > 200 && c.b > 200) return kPaper;
    return kOther;
  };
  // This gives left = 25 and top = 108.5, so the picture should cover 25 to 185 mm across and
  // 108.5 to 188.5 mm down, changing colour at 148.5.
  const double left = (210 - 160) / 2.0, top = (297 - 80) / 2.0;
  struct Probe {
    double x, y;  // millimetres from the page's top-left corner
    Ink ink;
  } probes[] = {
      {105, top + 1, kRed},        {105, top + 79, kBlue},        {left + 1, top + 20, kRed},
      {left + 159, top + 60, kBlue}, {left - 1, top + 40, kPaper}, {left + 161, top + 40, kPaper},
      {105, top - 1, kPaper},      {105, top + 81 + 14, kPaper},
  };
  // Probes 1 mm either side of an edge catch a picture that is shifted or wrongly scaled by more
  // than that.
  for (const Probe& p : probes) EXPECT_EQ(ink(at(p.x, p.y)), p.ink) << p.x << " mm, " << p.y << " mm";
}

TEST_F(BookPdfTest, ABookThatCannotBeMadeLeavesNoFile) {
  const fs::path picture = WritePicture("p", 20, 20);
  // The .png name lets this file pass as a picture by extension, so it is the decoding that has to
  // fail, and it keeps the file out of Files().
  std::ofstream(dir / "broken.png") << "not a picture";
  // Two cases put a good page before the bad one, so a failure on a later page must leave nothing
  // behind either. The 20 cm width is refused although A4 is 21 cm wide, so fitting means more
  // than being smaller than the sheet.
  struct Case {
    std::vector<demo::BookPage> pages;
    const char* message;
  } cases[] = {
      {{}, "at least one page"},
      {{{"OK", 0.10, 0.10, picture}, {"WIDE", 0.20, 0.10, picture}}, "WIDE (20.0 x 10.0 cm) does not fit"},
      {{{"TALL", 0.10, 0.26, picture}}, "TALL (10.0 x 26.0 cm) does not fit"},
      {{{"OK", 0.10, 0.10, picture}, {"GONE", 0.10, 0.10, dir / "gone.png"}}, "cannot read the picture"},
      {{{"BROKEN", 0.10, 0.10, dir / "broken.png"}}, "cannot read the picture"},
  };
  // All cases share one output path and directory, so each check also depends on the earlier cases
  // having left nothing.
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(demo::WriteBookPdf(dir / "book.pdf", c.pages, demo::DefaultFontPath(), error)) << c.message;
    // A substring is enough, which leaves the writer free to add details such as a path around it.
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_TRUE(Files().empty()) << c.message;
  }
}

}  // namespace
}  // namespace arbook::test
