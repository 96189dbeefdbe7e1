// The app's UI pictures and title banners as arbook-demo writes them: every planned name, a
// real RGBA PNG of its planned size, transparent around non-rectangular shapes, texts in the
// app's brown, and a second run that keeps what is there.
#include <png.h>

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <thread>

#include "bundle_test_support.h"
#include "demo/demo_content.h"

namespace arbook::test {
namespace {

namespace fs = std::filesystem;

// Runs the demo writer once into a scratch folder and compares the pictures it leaves there with a
// hand-kept list of paths, sizes and traits. The files are decoded by libpng, so the checks do not
// lean on the codec that the app uses. The folder and the result of the first run are static and
// shared by the tests. The rerun test goes over that same folder and expects no writes, while the
// test that changes files works on a copy, which keeps the tests independent of their order.
struct Planned {
  std::string path;  // under assets/, without ".png"
  int width, height;
  bool rectangular;  // a full-screen background: opaque to its corners
  bool text;         // carries a text in the app's brown
};

// This list has to change together with the demo's pictures: a name missing on either side fails
// the comparison in WritesNoPictureBeyondThePlan, and a new size fails the size check.
std::vector<Planned> PlannedPictures() {
  std::vector<Planned> p = {
      {"ui/mainBg", 1080, 1920, true, false},     {"ui/mainTitle", 900, 420, false, true},
      {"ui/logOn", 160, 160, false, false},       {"ui/logOff", 160, 160, false, false},
      {"ui/soundOn", 160, 160, false, false},     {"ui/soundOff", 160, 160, false, false},
      {"ui/aboutButton", 160, 160, false, false}, {"ui/scanButton", 840, 300, false, false},
      {"ui/bookButton", 400, 400, false, false},  {"ui/colorButton", 400, 400, false, false},
      {"ui/langChnOn", 360, 120, false, true},    {"ui/langChnOff", 360, 120, false, true},
      {"ui/langEngOn", 360, 120, false, true},    {"ui/langEngOff", 360, 120, false, true},
      {"ui/langKorOn", 360, 120, false, true},    {"ui/langKorOff", 360, 120, false, true},
      {"ui/optionChn", 128, 96, false, true},     {"ui/optionEng", 128, 96, false, true},
      {"ui/optionKor", 128, 96, false, true},     {"ui/langListBg", 300, 370, false, false},
      {"ui/langItemBg", 270, 110, false, false},  {"ui/langCheck", 96, 96, false, false},
      {"ui/popupPanel", 900, 600, false, false},  {"ui/popupButton", 240, 120, false, false},
      {"ui/popupBigButton", 400, 120, false, false}, {"ui/popupClose", 160, 160, false, false},
      {"ui/aboutBg", 1080, 1920, true, false},    {"ui/backButton", 160, 160, false, false},
      {"ui/aboutTab", 200, 120, false, false},    {"ui/aboutBullet", 64, 64, false, false},
      {"ui/aboutPanel", 1000, 620, false, false}, {"ui/sprMain", 440, 540, false, false},
      {"ui/sprScan", 440, 540, false, false},     {"ui/sprChara", 440, 540, false, false},
      {"ui/sprColor", 440, 540, false, false},    {"ui/sprInfo", 440, 540, false, false},
      {"ui/infoPanel", 920, 1100, false, false},  {"ui/cautionIcon", 180, 180, false, false},
      {"ui/toggleBox", 96, 96, false, false},     {"ui/toggleCheck", 96, 96, false, false},
      {"ui/infoButton", 380, 130, false, false},
      // The colouring screen.
      {"ui/colorBg", 1080, 1920, true, false},     {"ui/homeButton", 160, 160, false, false},
      {"ui/paletteButton", 160, 160, false, false}, {"ui/eraserButton", 160, 160, false, false},
      {"ui/optionButton", 160, 160, false, false}, {"ui/undoButton", 160, 160, false, false},
      {"ui/redoButton", 160, 160, false, false},   {"ui/whiteButton", 160, 160, false, false},
      {"ui/paletteSlot", 120, 120, false, false},  {"ui/paletteMarker", 140, 140, false, false},
      {"ui/cellFrame", 256, 256, false, false},    {"ui/toolBar", 1080, 300, false, false},
      {"ui/colorFrame", 1200, 1600, false, false},
      // The character stage.
      {"ui/vesperSpr", 200, 200, false, false},    {"ui/tobbinSpr", 200, 200, false, false},
      {"ui/mossSpr", 200, 200, false, false},      {"ui/ruskSpr", 200, 200, false, false},
      {"ui/dumdumSpr", 200, 200, false, false},    {"ui/pellaSpr", 200, 200, false, false},
      {"ui/joyBase", 300, 300, false, false},      {"ui/joyKnob", 140, 140, false, false},
      {"ui/danceButton", 180, 180, false, false},  {"ui/waveButton", 180, 180, false, false},
      {"ui/jumpButton", 180, 180, false, false},
      // The scan screen.
      {"ui/normalPlaySP", 190, 190, false, false}, {"ui/normalPauseSP", 190, 190, false, false},
      {"ui/voicePlaySP", 190, 190, false, false},  {"ui/recordRunSP", 190, 190, false, false},
      {"ui/recordStopSP", 190, 190, false, false}, {"ui/slideHandle", 60, 60, false, false},
      {"ui/listCellBig", 960, 1560, false, false}, {"ui/listCellSmall", 960, 1560, false, false},
      {"ui/pageButton", 220, 220, false, false},   {"ui/pageCoverButton", 220, 220, false, false},
      {"ui/loadingRot", 200, 200, false, false},
  };
  // Seven titles in three languages give 21 banners, with paths such as titles/loginChn.
  for (const char* title : {"login", "register", "memberInfo", "scan", "playlist", "coloring", "colorConfig"}) {
    for (const char* lang : {"Chn", "Eng", "Kor"}) p.push_back({std::string("titles/") + title + lang, 560, 140, false, true});
  }
  return p;
}

// Decoded by libpng, not by our codec; rows top-down.
struct Decoded {
  // Stays false on an early return, so callers must check it before they touch the pixels.
  bool ok = false;
  bool hasAlpha = false;
  int width = 0, height = 0;
  std::vector<Color32> pixels;
  // Does no range check: x and y must lie inside the picture, with y counted from the top.
  Color32 At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

Decoded DecodeWithLibpng(const std::vector<std::uint8_t>& bytes) {
  Decoded d;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return d;
  // Must be read before the format is overwritten below. Until then it describes the file;
  // afterwards it is the requested RGBA, which has alpha whatever the file holds.
  d.hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  image.format = PNG_FORMAT_RGBA;
  d.width = static_cast<int>(image.width);
  d.height = static_cast<int>(image.height);
  d.pixels.resize(static_cast<std::size_t>(d.width) * d.height);
  // The buffer already has the size from the header, since libpng fills it without knowing its
  // length.
  d.ok = png_image_finish_read(&image, nullptr, d.pixels.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return d;
}

// Maps each regular file to its modification time. Paths are relative to the root, so comparing
// two snapshots shows files that were added, removed or rewritten.
std::map<fs::path, fs::file_time_type> Snapshot(const fs::path& root) {
  std::map<fs::path, fs::file_time_type> files;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (e.is_regular_file()) files[fs::relative(e.path(), root)] = e.last_write_time();
  }
  return files;
}

// hardware_concurrency may return 0 when the count is unknown; the lower bound of 2 covers that
// and keeps the runs on more than one thread.
int Threads() { return std::max(2, static_cast<int>(std::thread::hardware_concurrency())); }

// The demo run once for the suite. The two bundles are already there (as stand-ins), so the
// run makes the app's assets only.
class UiArtTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InstallBackends();
    // The random suffix keeps test processes that run at the same time out of each other's
    // folders.
    root = fs::temp_directory_path() / ("arbook-ui-art-" + std::to_string(std::random_device{}()));
    fs::remove_all(root);
    WriteAll(root / "bk/ARColoring_BK", {'z'});
    WriteAll(root / "bk/Video_BK", {'z'});
    // Failures are not asserted here but kept in the result, and the progress messages are
    // dropped.
    first = demo::WriteDemoContent(root, Threads(), [](const std::string&) {});
  }
  static void TearDownTestSuite() { fs::remove_all(root); }
  // A fatal failure in SetUp makes GoogleTest skip the test body, so no test looks at a
  // half-written folder. The message is only evaluated on failure, when the error list has a first
  // entry.
  void SetUp() override { ASSERT_TRUE(first.errors.empty()) << first.errors.front(); }

  // Takes the base folder as a parameter because one test looks at a copy beside the shared root.
  static fs::path Png(const fs::path& base, const std::string& path) { return base / "assets" / (path + ".png"); }

  // Static because GoogleTest creates a new fixture object for each test, while the run happens
  // once.
  static fs::path root;
  static demo::DemoResult first;
};
fs::path UiArtTest::root;
demo::DemoResult UiArtTest::first;

TEST_F(UiArtTest, WritesEveryPlannedPictureAsAnRgbaPngOfItsSize) {
  for (const Planned& p : PlannedPictures()) {
    SCOPED_TRACE(p.path);
    const Decoded d = DecodeWithLibpng(ReadAll(Png(root, p.path)));
    ASSERT_TRUE(d.ok);
    // Holds for the opaque backgrounds too: they are also expected to be stored with an alpha
    // channel.
    EXPECT_TRUE(d.hasAlpha);
    EXPECT_EQ(d.width, p.width);
    EXPECT_EQ(d.height, p.height);
  }
}

TEST_F(UiArtTest, WritesNoPictureBeyondThePlan) {
  // Comparing whole sets catches both extra and missing pictures, and a failure prints both sets
  // of names.
  std::set<std::string> planned, written;
  for (const Planned& p : PlannedPictures()) planned.insert(p.path);
  for (const char* folder : {"ui", "titles"}) {
    for (const auto& e : fs::directory_iterator(root / "assets" / folder)) {
      written.insert(std::string(folder) + "/" + e.path().stem().string());
    }
  }
  EXPECT_EQ(written, planned);
}

TEST_F(UiArtTest, ShapesStandOnTransparencyAndBackgroundsFillTheScreen) {
  for (const Planned& p : PlannedPictures()) {
    SCOPED_TRACE(p.path);
    const Decoded d = DecodeWithLibpng(ReadAll(Png(root, p.path)));
    ASSERT_TRUE(d.ok);
    // Indices of the last column and row, not sizes: 1079 and 1919 for a full-screen background.
    const int w = d.width - 1, h = d.height - 1;
    for (auto [x, y] : {std::pair{0, 0}, {w, 0}, {0, h}, {w, h}}) {
      // Backgrounds must be opaque in all four corners; every other picture, text banners
      // included, must be fully transparent there.
      EXPECT_EQ(d.At(x, y).a, p.rectangular ? 255 : 0) << "corner " << x << "," << y;
    }
    // The shape itself is solid; its curved edges are anti-aliased, so partly covered pixels
    // run along them (a hard-edged drawing has none).
    int solid = 0, soft = 0;
    // Each comparison adds 0 or 1, so these are plain pixel counts.
    for (const Color32& c : d.pixels) {
      solid += c.a == 255;
      soft += c.a > 0 && c.a < 255;
    }
    // At least an eighth of the picture must be fully opaque, for example more than 3200 pixels of
    // a 160 x 160 button. That rules out empty or merely faint drawings.
    EXPECT_GT(solid, static_cast<int>(d.pixels.size() / 8));
    // Backgrounds are left out because a picture that is opaque everywhere need not have any soft
    // pixels.
    if (!p.rectangular) {
      EXPECT_GT(soft, 32);
    }
  }
}

TEST_F(UiArtTest, TextsAreInTheAppsBrownAndEveryTitleIsItsOwn) {
  const Color32 brown{89, 37, 2, 255};
  std::set<std::vector<std::uint8_t>> titles;
  for (const Planned& p : PlannedPictures()) {
    if (!p.text) continue;
    SCOPED_TRACE(p.path);
    const auto bytes = ReadAll(Png(root, p.path));
    const Decoded d = DecodeWithLibpng(bytes);
    ASSERT_TRUE(d.ok);
    int inked = 0;
    // Only exact matches count, alpha included, so the blended pixels along the glyph edges are
    // not part of the sum.
    for (const Color32& c : d.pixels) inked += c == brown;
    // Glyph strokes give well over a hundred fully covered pixels, even for one character.
    EXPECT_GT(inked, 100);
    if (p.path.starts_with("titles/")) {
      // The set holds the encoded bytes of the titles seen so far; insert reports false when an
      // equal file is already there, such as one language drawn in place of another.
      EXPECT_TRUE(titles.insert(bytes).second) << "same picture as another title";
    }
  }
}

TEST_F(UiArtTest, ASecondRunWritesNothingAndTouchesNothing) {
  const auto before = Snapshot(root / "assets");
  const demo::DemoResult again = demo::WriteDemoContent(root, Threads(), [](const std::string&) {});
  EXPECT_TRUE(again.errors.empty());
  EXPECT_EQ(again.written, 0);
  // Whatever the first run wrote or already found must now count as kept.
  EXPECT_EQ(again.kept, first.written + first.kept);
  // Equal times as well as equal names show that no file was rewritten, even with the same
  // content.
  EXPECT_EQ(Snapshot(root / "assets"), before);
}

TEST_F(UiArtTest, ARunRedrawsOnlyWhatIsMissingAndKeepsWhatIsThere) {
  // The copy lies beside the root, not inside it, so the recursive copy does not run into its own
  // output.
  const fs::path copy = root.string() + "-copy";
  fs::remove_all(copy);
  fs::copy(root, copy, fs::copy_options::recursive);
  const std::vector<std::uint8_t> mine = {'m', 'i', 'n', 'e'};
  // These four bytes are no PNG at all. They must survive, which shows that an existing file is
  // kept whatever it contains.
  WriteAll(Png(copy, "ui/logOn"), mine);
  // Two files are removed, one from each folder, so exactly two may be written again.
  fs::remove(Png(copy, "ui/soundOff"));
  fs::remove(Png(copy, "titles/scanKor"));

  const demo::DemoResult again = demo::WriteDemoContent(copy, Threads(), [](const std::string&) {});
  EXPECT_TRUE(again.errors.empty());
  EXPECT_EQ(again.written, 2);
  EXPECT_EQ(ReadAll(Png(copy, "ui/logOn")), mine);
  // Drawing is repeatable: the redrawn pictures are byte for byte the first run's.
  EXPECT_EQ(ReadAll(Png(copy, "ui/soundOff")), ReadAll(Png(root, "ui/soundOff")));
  EXPECT_EQ(ReadAll(Png(copy, "titles/scanKor")), ReadAll(Png(root, "titles/scanKor")));
  // Only the number of files is compared, since the times in a copy may differ from those in the
  // root.
  EXPECT_EQ(Snapshot(copy / "assets").size(), Snapshot(root / "assets").size());
  // The suite's teardown removes only the shared root, so the copy has to go here.
  fs::remove_all(copy);
}

}  // namespace
}  // namespace arbook::test
