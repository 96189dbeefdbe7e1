/*
 * Encodes small objects in memory into valid files, so the seeds follow the encoders when a format
 * changes and need no sample files on disk.
 */
#include <opencv2/imgcodecs.hpp>

#include "files/file_parsers_fuzz.h"

namespace arbook::test {

std::vector<std::string> OwnFileSeeds() {
  std::vector<std::string> seeds;
  auto add = [&seeds](int parser, const std::vector<std::uint8_t>& bytes) {
    seeds.push_back(std::string(1, static_cast<char>(parser)) + std::string(bytes.begin(), bytes.end()));
  };
  opencv::TargetFeatures t;
  t.name = "BK01_01";
  t.printedWidth = 0.21f;
  t.imageWidth = 64;
  t.imageHeight = 80;
  t.thumbnail.assign(64 * 64, 9);
  // Copied before the keypoints and descriptors are filled in, so this target has none of either.
  opencv::TargetFeatures bare = t;
  for (int i = 0; i < 3; ++i) t.keypoints.push_back({10.0f + i, 20.0f, 7, 90});
  // Three keypoints need exactly three descriptors' worth of bytes, or ParseOwnFile reports the
  // decoded target as inconsistent.
  t.descriptors.assign(3 * opencv::TargetFeatures::kDescriptorBytes, 0x5A);
  add(0, opencv::EncodeFeatureFile({t, bare}));
  add(0, opencv::EncodeFeatureFile({bare}));
  auto clip = AudioClip::Create("seed", 32, 1, 44100);
  // A sawtooth repeating every 8 samples, from -0.5 up to 0.375.
  for (int i = 0; i < 32; ++i) clip->data()[i] = (i % 8) / 8.0f - 0.5f;
  add(1, EncodeWav(*clip));
  auto stereo = AudioClip::Create("seed", 8, 2, 22050);
  add(1, EncodeWav(*stereo));
  // One picture in three formats gives mutations three different header layouts to start from.
  cv::Mat small(20, 24, CV_8UC3, cv::Scalar(10, 200, 30));
  std::vector<std::uint8_t> png, jpg, bmp;
  cv::imencode(".png", small, png);
  cv::imencode(".jpg", small, jpg);
  cv::imencode(".bmp", small, bmp);
  add(2, png);
  add(2, jpg);
  add(2, bmp);
  return seeds;
}

}  // namespace arbook::test
