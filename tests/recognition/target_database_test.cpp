// arbook-targets' database: built from a folder of pictures, loaded back, and matched on a
// photo-like view; bad folders and mismatched files fail the load.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <opencv2/imgcodecs.hpp>

#include "platform/backends/opencv/image_target_recognizer.h"
#include "platform/engine/atomic_file.h"
#include "recognition/synthetic_views.h"
#include "targets/target_database.h"

namespace arbook::testing {
namespace {

namespace fs = std::filesystem;

// Gives each test its own folder with three generated pictures, BK03_01 to BK03_03. The database
// path is only named here; the tests build it.
class TargetDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests running at the same time out of each other's
    // folders.
    dir = fs::temp_directory_path() / ("arbook-targets-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted run with the same process id may have left.
    fs::remove_all(dir);
    fs::create_directories(dir / "pictures");
    for (int i = 0; i < 3; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "BK03_%02d", i + 1);
      cv::imwrite((dir / "pictures" / (std::string(name) + ".png")).string(), MakeTargetPicture(300 + i, name));
    }
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Db() const { return (dir / "BA_Bramkin").string(); }
  fs::path dir;
};

TEST_F(TargetDatabaseTest, ABuiltDatabaseLoadsAndFindsItsTargets) {
  std::string log, error;
  ASSERT_TRUE(targets::BuildDatabase((dir / "pictures").string(), Db(), {}, log, error)) << error;
  std::string list;
  ASSERT_TRUE(ReadWholeFile(Db() + "/targets.txt", list));
  // The two sizes keep the picture's 600:800 proportions: 0.21 * 800 / 600 = 0.28.
  EXPECT_NE(list.find("BK03_02 0.2100 0.2800"), std::string::npos) << list;
  std::vector<opencv::TargetFeatures> loaded;
  ASSERT_TRUE(targets::LoadDatabase(Db(), loaded, error)) << error;
  // An assertion that stops the test, because the next line indexes into the list.
  ASSERT_EQ(loaded.size(), 3u);
  EXPECT_EQ(loaded[1].name, "BK03_02");

  // The features are moved away here, so names are read from recognizer.targets() from now on.
  opencv::ImageTargetRecognizer recognizer(std::move(loaded));
  ViewMaker maker(5);
  // Only one frame is searched, with no second try, so the tilt is halved and nothing covers the
  // page.
  ViewOptions gentle;
  gentle.maxTiltDegrees = 30;
  gentle.maxOcclusion = 0;
  const cv::Mat picture = cv::imread((dir / "pictures" / "BK03_03.png").string());
  View view = maker.Render(picture, maker.RandomPlacement(picture, gentle), gentle);
  auto found = recognizer.Search(view.grey);
  // Exactly one detection: the other two targets in the database must not match this view.
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(recognizer.targets()[found[0].target].name, "BK03_03");
}

TEST_F(TargetDatabaseTest, BadFoldersAndMismatchedFilesFail) {
  std::string log, error;
  // The bad folders come before any successful build, so no earlier database exists at this path.
  EXPECT_FALSE(targets::BuildDatabase((dir / "missing").string(), Db(), {}, log, error));
  fs::create_directories(dir / "empty");
  EXPECT_FALSE(targets::BuildDatabase((dir / "empty").string(), Db(), {}, log, error));
  EXPECT_NE(error.find("no target pictures"), std::string::npos) << error;
  // A valid picture under a name with a space, so that the name alone is at fault. The other
  // pictures stay in place, which shows that one bad name fails the whole build.
  fs::copy_file(dir / "pictures" / "BK03_01.png", dir / "pictures" / "bad name.png");
  EXPECT_FALSE(targets::BuildDatabase((dir / "pictures").string(), Db(), {}, log, error));
  EXPECT_NE(error.find("not a plain target name"), std::string::npos) << error;
  // Without this removal the build below would fail for the same reason.
  fs::remove(dir / "pictures" / "bad name.png");

  // A good build comes first, so that each load below fails because of the file replaced just
  // before it.
  ASSERT_TRUE(targets::BuildDatabase((dir / "pictures").string(), Db(), {}, log, error)) << error;
  std::vector<opencv::TargetFeatures> loaded;
  // A list that names other targets than the feature file.
  ASSERT_TRUE(WriteFileAtomically(Db() + "/targets.txt", "BK03_01 0.21 0.28\nBK03_09 0.21 0.28\n"));
  // The features still hold the three built targets, while the list now has two entries, one of
  // them a name that was never built.
  EXPECT_FALSE(targets::LoadDatabase(Db(), loaded, error));
  EXPECT_NE(error.find("different targets"), std::string::npos) << error;
  // A feature file that is something else.
  ASSERT_TRUE(WriteFileAtomically(Db() + "/targets.features", "PK\x03\x04 not ours"));
  // The replaced list is still on disk as well, so this checks only that the load fails and leaves
  // no targets behind.
  EXPECT_FALSE(targets::LoadDatabase(Db(), loaded, error));
  EXPECT_TRUE(loaded.empty());
}

}  // namespace
}  // namespace arbook::testing
