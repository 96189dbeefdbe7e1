// The app's pictures from the assets folder: those of the UI folders are decoded ahead on
// worker threads, and whichever way a picture arrives (decoded ahead, taken over by the asker
// before a worker reached it, or read on the spot from another folder) it is the file's
// picture; a broken file is a reported stand-in, and dropping the assets while pictures are
// still being decoded is safe.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "hosts/common/host_platform.h"
#include "platform/engine/atomic_file.h"
#include "platform/engine/diagnostics.h"
#include "platform/media/picture_codec.h"
#include "platform/services/app_assets.h"
#include "platform/services/application.h"

namespace arbook::testing {
namespace {

namespace fs = std::filesystem;

class AppAssetsTest : public ::testing::Test {
 protected:
  fs::path assets = fs::temp_directory_path() /
                    ("arbook-app-assets-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  std::vector<std::string> reports;

  void SetUp() override {
    InstallLibraryBackends();
    fs::remove_all(assets);
    Application::environment().assetsPath = assets.string();
    AppAssets::Reset();
    Diagnostics::SetSink([this](const std::string& line) { reports.push_back(line); });
  }
  void TearDown() override {
    AppAssets::Reset();
    Diagnostics::SetSink(nullptr);
    fs::remove_all(assets);
  }

  // A picture whose size and colour come from its number, written as FOLDER/NAME.png.
  static Color32 ColourOf(int n) {
    return Color32{static_cast<std::uint8_t>(10 + n), static_cast<std::uint8_t>(200 - n), static_cast<std::uint8_t>(3 * n), 255};
  }
  void Write(const std::string& picture, int n) {
    const int width = 40 + n, height = 30 + 2 * n;
    std::vector<Color32> px(static_cast<size_t>(width) * height, ColourOf(n));
    px[0] = Color32{1, 2, 3, 4};  // the bottom-left pixel tells which way up the picture is
    const auto png = EncodePng(width, height, px);
    ASSERT_TRUE(WriteFileAtomically((assets / (picture + ".png")).string(), {reinterpret_cast<const char*>(png.data()), png.size()}));
  }
  static void ExpectPicture(const SpritePtr& sprite, int n) {
    ASSERT_TRUE(sprite && sprite->texture);
    const Texture2D& t = *sprite->texture;
    EXPECT_EQ(t.width(), 40 + n);
    EXPECT_EQ(t.height(), 30 + 2 * n);
    EXPECT_EQ(t.GetPixel32(0, 0), (Color32{1, 2, 3, 4}));
    EXPECT_EQ(t.GetPixel32(t.width() - 1, t.height() - 1), ColourOf(n));
    EXPECT_EQ(t.applyCount(), 1);
  }
};

TEST_F(AppAssetsTest, EveryPictureIsItsFileHoweverItArrives) {
  std::vector<std::string> names;
  for (int n = 0; n < 24; ++n) {
    const char* folder = n % 3 == 0 ? "ui" : n % 3 == 1 ? "titles" : "covers";
    names.push_back(std::string(folder) + "/p" + std::to_string(n));
    Write(names.back(), n);
  }
  Write("elsewhere/p99", 99);
  ASSERT_TRUE(WriteFileAtomically((assets / "ui" / "broken.png").string(), "not a picture at all"));
  AppAssets& a = AppAssets::Get();
  // Asked at once and from the back, so that some are taken over from the workers' queue and
  // some are waited for.
  for (int n = 23; n >= 0; --n) {
    SCOPED_TRACE(names[n]);
    ExpectPicture(a.Picture(names[n]), n);
    EXPECT_EQ(a.Picture(names[n]), a.Picture(names[n])) << "one sprite per picture";
  }
  ExpectPicture(a.Picture("elsewhere/p99"), 99);

  EXPECT_TRUE(reports.empty());
  const SpritePtr broken = a.Picture("ui/broken");
  ASSERT_TRUE(broken && broken->texture);
  EXPECT_EQ(broken->texture->width(), 64) << "a stand-in";
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("ui/broken missing"), std::string::npos) << reports[0];
}

TEST_F(AppAssetsTest, DroppingTheAssetsWhilePicturesAreDecodingIsSafe) {
  for (int n = 0; n < 40; ++n) Write("ui/p" + std::to_string(n), n);
  for (int round = 0; round < 5; ++round) {
    AppAssets& a = AppAssets::Get();
    if (round % 2) ExpectPicture(a.Picture("ui/p" + std::to_string(round)), round);
    AppAssets::Reset();
  }
  ExpectPicture(AppAssets::Get().Picture("ui/p39"), 39);
}

}  // namespace
}  // namespace arbook::testing
