// The printable demo book as the build makes it, read by poppler: one A4 page per target of the
// demo's list, and pages printed (rasterised) at 100 dpi are recognised by arbook-targets as
// their own target, with the corners where a picture of the printed size sits centred on A4.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <regex>
#include <sstream>

#include "common/external_reader.h"
#include "platform/services/ar_target_list.h"

namespace arbook::test {
namespace {

namespace fs = std::filesystem;

const std::string kBook = std::string(ARBOOK_DEMO_DIR) + "/targets/demo_book.pdf";

std::vector<ArTarget> DemoList() {
  std::string error;
  auto list = ReadTargetList(std::string(ARBOOK_DEMO_DIR) + "/assets", "BA_Bramkin", &error);
  EXPECT_TRUE(list) << error;
  return list.value_or(std::vector<ArTarget>{});
}

TEST(DemoBook, HasOneA4PagePerTargetWithItsPictureAtFullResolution) {
  for (const char* tool : {"pdfinfo", "pdfimages"})
    if (!HaveTool(tool)) GTEST_SKIP() << tool << " (poppler-utils) is not installed";
  const std::vector<ArTarget> list = DemoList();
  ASSERT_EQ(list.size(), 39u);
  int status = 0;
  const std::string info = Output("pdfinfo -f 1 -l 999 '" + kBook + "' 2>&1", status);
  ASSERT_EQ(status, 0) << info;
  EXPECT_TRUE(std::regex_search(info, std::regex("Pages: +39\n"))) << info;
  const std::regex a4("Page +\\d+ size: +595.27\\d* x 841.89\\d* pts \\(A4\\)");
  EXPECT_EQ(std::distance(std::sregex_iterator(info.begin(), info.end(), a4), std::sregex_iterator()), 39) << info;

  // One image a page, as many pixels as the target picture (600 wide).
  const std::string images = Output("pdfimages -list '" + kBook + "' 2>&1", status);
  ASSERT_EQ(status, 0) << images;
  std::istringstream lines(images);
  std::string line;
  std::vector<std::pair<int, int>> sizes;
  while (std::getline(lines, line)) {
    std::smatch m;
    if (std::regex_search(line, m, std::regex("^ *(\\d+) +\\d+ +image +(\\d+) +(\\d+) ")))
      sizes.push_back({std::stoi(m[2]), std::stoi(m[3])});
  }
  ASSERT_EQ(sizes.size(), list.size()) << images;
  for (size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(sizes[i].first, 600) << list[i].name;
    EXPECT_NEAR(sizes[i].second, 600 * list[i].size.y / list[i].size.x, 1) << list[i].name;
  }
}

TEST(DemoBook, PrintedPagesAreRecognisedAtTheirPrintedSizeAndPlace) {
  if (!HaveTool("pdftoppm")) GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
  const std::vector<ArTarget> list = DemoList();
  const fs::path dir = fs::temp_directory_path() / ("arbook-demo-book-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const double pixelsPerMetre = 100 / 0.0254;
  for (const char* name : {"BK01_00", "BK02_05", "BK03_CHA04"}) {
    size_t index = 0;
    while (index < list.size() && list[index].name != name) ++index;
    ASSERT_LT(index, list.size()) << name;
    const std::string page = std::to_string(index + 1), raster = (dir / name).string();
    int status = 0;
    Output("pdftoppm -f " + page + " -l " + page + " -r 100 -png -singlefile '" + kBook + "' '" + raster + "'", status);
    ASSERT_EQ(status, 0) << name;
    const std::string found =
        Output(std::string("'") + ARBOOK_TARGETS_BIN + "' match --db '" + ARBOOK_SHARE_DIR + "/BA_Bramkin' '" + raster +
                   ".png' 2>&1",
               status);
    ASSERT_EQ(status, 0) << found;
    // "PICTURE NAME x0 y0 x1 y1 x2 y2 x3 y3": exactly one target, this one.
    std::istringstream words(found);
    std::string picture, seen;
    double corners[8] = {};
    words >> picture >> seen;
    for (double& c : corners) words >> c;
    ASSERT_EQ(seen, name) << found;
    EXPECT_EQ(std::count(found.begin(), found.end(), '\n'), 1) << found;
    // The found quadrangle's size and centre, each averaged over its corners, against a picture
    // of the printed size centred on A4: within 1.5 %, where a wrong size or place is far off.
    auto corner = [&](int i) { return std::pair{corners[2 * i], corners[2 * i + 1]}; };
    auto distance = [&](int a, int b) { return std::hypot(corner(a).first - corner(b).first, corner(a).second - corner(b).second); };
    const double w = list[index].size.x * pixelsPerMetre, h = list[index].size.y * pixelsPerMetre;
    EXPECT_NEAR((distance(0, 1) + distance(3, 2)) / 2, w, 0.015 * w) << found;
    EXPECT_NEAR((distance(0, 3) + distance(1, 2)) / 2, h, 0.015 * h) << found;
    const double centreX = (corners[0] + corners[2] + corners[4] + corners[6]) / 4;
    const double centreY = (corners[1] + corners[3] + corners[5] + corners[7]) / 4;
    EXPECT_NEAR(centreX, 0.105 * pixelsPerMetre, 0.015 * w) << found;
    EXPECT_NEAR(centreY, 0.1485 * pixelsPerMetre, 0.015 * h) << found;
    // And the corners in their order, top-left first: the page is upright.
    EXPECT_LT(corners[0], centreX) << found;
    EXPECT_LT(corners[1], centreY) << found;
    EXPECT_GT(corners[4], centreX) << found;
    EXPECT_GT(corners[5], centreY) << found;
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace arbook::test
