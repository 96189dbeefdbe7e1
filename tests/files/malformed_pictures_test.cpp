// Malformed pictures before the recognizer: headers claiming pictures far too large, pictures
// too small to hold a page, cut and random files, a folder and a FIFO under a picture's name.
// arbook-targets match answers each with a line and goes on to the next; a camera over a
// folder of them skips those frames. Nothing aborts.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "files/app_runs.h"
#include "platform/backends/opencv/capture/picture_folder_camera.h"

namespace arbook::test {
namespace {

using namespace app_runs;

// A PNG signature and header chunk claiming w x h, then a few bytes that are no picture.
std::string ClaimedPng(std::uint32_t w, std::uint32_t h) {
  std::string b = "\x89PNG\r\n\x1a\n";
  b += std::string("\0\0\0\x0dIHDR", 8);
  for (std::uint32_t v : {w, h})
    for (int i = 3; i >= 0; --i) b += static_cast<char>(v >> (8 * i));
  b += std::string("\x08\x02\0\0\0\0\0\0\0", 9);
  b += std::string(64, '\x42');
  return b;
}

std::string ClaimedJpeg(std::uint16_t w, std::uint16_t h) {
  std::string b = "\xFF\xD8\xFF\xC0";
  b += std::string("\x00\x11\x08", 3);
  b += static_cast<char>(h >> 8);
  b += static_cast<char>(h);
  b += static_cast<char>(w >> 8);
  b += static_cast<char>(w);
  b += std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
  b += std::string(64, '\x42');
  return b;
}

std::string EncodedPng(int w, int h) {
  cv::Mat m(h, w, CV_8UC1, cv::Scalar(128));
  std::vector<std::uint8_t> out;
  cv::imencode(".png", m, out);
  return {out.begin(), out.end()};
}

class MalformedPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("malformed_pictures_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // A page-sized picture with texture, which decodes and holds no known page.
    cv::Mat page(480, 640, CV_8UC1);
    cv::randu(page, 0, 255);
    cv::GaussianBlur(page, page, {0, 0}, 2);
    std::vector<std::uint8_t> png;
    cv::imencode(".png", page, png);
    good.assign(png.begin(), png.end());
  }
  void TearDown() override { fs::remove_all(dir); }

  struct Case {
    const char* name;
    std::string bytes;  // "" with a special kind below
    enum { file, folder, fifo } kind = file;
    const char* answer;  // the line's text after the path: " none" on stdout, or the message on stderr
  };

  std::vector<Case> Cases() const {
    std::mt19937 rng(7);
    std::string random(4096, '\0');
    for (char& c : random) c = static_cast<char>(rng());
    return {
        {"huge.png", ClaimedPng(100000, 100000), Case::file, "cannot read the picture"},
        {"huge.jpg", ClaimedJpeg(65500, 65500), Case::file, "cannot read the picture"},
        {"wide.png", EncodedPng(40000, 1), Case::file, "cannot read the picture"},
        {"tiny.png", EncodedPng(1, 1), Case::file, "none"},
        {"thin.png", EncodedPng(15, 300), Case::file, "none"},
        {"cut.png", good.substr(0, good.size() / 3), Case::file, ""},
        {"random.png", random, Case::file, "cannot read the picture"},
        {"empty.png", "", Case::file, "cannot read the picture"},
        {"folder.png", "", Case::folder, "cannot read the picture"},
        {"fifo.png", "", Case::fifo, "cannot read the picture"},
        {"page.png", good, Case::file, "none"},
    };
  }

  void Write(const fs::path& folder, const Case& c) const {
    const fs::path p = folder / c.name;
    if (c.kind == Case::folder)
      fs::create_directory(p);
    else if (c.kind == Case::fifo)
      ::mkfifo(p.c_str(), 0644);
    else
      std::ofstream(p, std::ios::binary) << c.bytes;
  }

  fs::path dir;
  std::string good;
};

TEST_F(MalformedPictures, MatchAnswersEveryPictureAndGoesOn) {
  std::vector<std::string> argv = {ARBOOK_TARGETS_PROGRAM, "match", "--db", ARBOOK_TARGET_DB};
  for (const Case& c : Cases()) {
    Write(dir, c);
    argv.push_back((dir / c.name).string());
  }
  Process match(argv, dir / "output");
  const int status = match.Wait(std::chrono::seconds(60));
  const std::string output = ReadText(dir / "output");
  // Some pictures cannot be read, so the status is 1; an abort would be 134, a hang -1.
  EXPECT_EQ(status, 1) << output;
  for (const Case& c : Cases()) {
    const std::string path = (dir / c.name).string();
    const bool named = output.find(path + " none") != std::string::npos ||
                       output.find("cannot read the picture " + path) != std::string::npos;
    EXPECT_TRUE(named) << c.name << " has no line:\n" << output;
    if (std::string(c.answer) == "none") EXPECT_NE(output.find(path + " none"), std::string::npos) << c.name << "\n" << output;
    if (std::string(c.answer) == "cannot read the picture")
      EXPECT_NE(output.find("cannot read the picture " + path), std::string::npos) << c.name << "\n" << output;
  }
}

TEST_F(MalformedPictures, ACameraFolderSkipsThemAndShowsTheRest) {
  // The malformed ones sort first, so the camera's first picture is one of them.
  for (const Case& c : Cases()) Write(dir, c);
  std::string error;
  std::unique_ptr<opencv::PictureFolderCamera> camera = opencv::PictureFolderCamera::Open(dir.string(), 10, error);
  ASSERT_TRUE(camera) << error;
  EXPECT_EQ(camera->width(), 640);
  EXPECT_EQ(camera->height(), 480);
  // Every frame of two rounds: the readable pictures show, the others repeat the frame before.
  for (int frame = 0; frame < 30; ++frame) {
    std::shared_ptr<const CameraPicture> picture = camera->Latest(frame / 10.0);
    ASSERT_TRUE(picture) << frame;
    EXPECT_EQ(picture->width, 640);
  }

  // A folder of nothing but malformed pictures is no camera, with a message.
  const fs::path bad = dir / "bad";
  fs::create_directory(bad);
  for (const Case& c : Cases())
    if (std::string(c.name) != "page.png" && std::string(c.name) != "cut.png") Write(bad, c);
  EXPECT_FALSE(opencv::PictureFolderCamera::Open(bad.string(), 10, error));
  EXPECT_NE(error.find("no readable picture"), std::string::npos) << error;
}

}  // namespace
}  // namespace arbook::test
