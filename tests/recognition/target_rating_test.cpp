// Target rating: rich, distinct pictures score high, a plain picture low, a picture printed
// twice (a copy slightly cropped) makes a look-alike pair, and the tool's --min fails on a
// picture under the score.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "recognition/synthetic_views.h"
#include "targets/target_rating.h"

namespace arbook::testing {
namespace {

namespace fs = std::filesystem;

// Ratings are read by position: 0 to 3 are the rich pictures, 4 the plain one, 5 the copy.
TEST(TargetRating, RichPicturesScoreHighAPlainOneLowAndACopyIsALookAlike) {
  std::vector<cv::Mat> pictures;
  std::vector<std::string> names;
  for (int i = 0; i < 4; ++i) {
    pictures.push_back(MakeTargetPicture(500 + i, "P" + std::to_string(i)));
    names.push_back("P" + std::to_string(i));
  }
  cv::Mat plain(800, 600, CV_8UC3, cv::Scalar(230, 230, 230));
  // A single flat disc has a smooth outline and no texture, so it offers few keypoints.
  cv::circle(plain, {300, 400}, 120, cv::Scalar(40, 90, 200), -1, cv::LINE_AA);
  pictures.push_back(plain);
  names.push_back("plain");
  // The crop takes 10 pixels off each side and 12 off top and bottom of the 600 by 800 picture.
  cv::Mat copy = pictures[0](cv::Rect(10, 12, 580, 776)).clone();
  pictures.push_back(copy);
  names.push_back("copy");
  const auto ratings = targets::RateTargets(pictures, names);
  ASSERT_EQ(ratings.size(), pictures.size());
  // Starts at 1 because picture 0 has its near copy in the set; its score is not checked.
  for (int i = 1; i < 4; ++i) {
    EXPECT_GE(ratings[i].score, 70) << names[i];
  }
  EXPECT_LT(ratings[4].score, 60);
  EXPECT_LT(ratings[4].keypoints, 100);
  const auto pairs = targets::LookAlikes(ratings);
  // Exactly one pair also shows that the distinct pictures do not match each other; the assert
  // guards the read of pairs[0].
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_EQ(pairs[0], (std::pair<std::string, std::string>("P0", "copy")));
}

TEST(TargetRating, TheToolFailsWhenAPictureScoresUnderTheMinimum) {
  // The process id keeps test processes running at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("arbook-rate-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  cv::imwrite((dir / "rich.png").string(), MakeTargetPicture(600, "rich"));
  const std::string rate = std::string(ARBOOK_TARGETS_BIN) + " rate --min 60 " + dir.string() + " > /dev/null 2>&1";
  EXPECT_EQ(std::system(rate.c_str()), 0);
  // The rich picture stays in the folder, so one low score among the pictures must be enough to
  // fail the same command that passed before.
  cv::imwrite((dir / "plain.png").string(), cv::Mat(800, 600, CV_8UC3, cv::Scalar(200, 200, 200)));
  EXPECT_NE(std::system(rate.c_str()), 0);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace arbook::testing
