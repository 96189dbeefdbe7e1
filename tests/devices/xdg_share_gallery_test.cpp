// The desktop share sheet starts the desktop opener with the path as one argument, whatever
// the path holds; the gallery writes into an album folder under the user's pictures folder
// and refuses names that would leave it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "platform/backends/xdg/xdg_browser_opener.h"
#include "platform/backends/xdg/xdg_share_gallery.h"

namespace arbook::xdg {
namespace {

namespace fs = std::filesystem;

class XdgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir = fs::temp_directory_path() / ("arbook-xdg-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(dir / "bin");
    oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    const char* pics = std::getenv("XDG_PICTURES_DIR");
    oldPictures = pics ? std::optional<std::string>(pics) : std::nullopt;
    setenv("XDG_PICTURES_DIR", (dir / "Pictures").c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", oldPath.c_str(), 1);
    if (oldPictures)
      setenv("XDG_PICTURES_DIR", oldPictures->c_str(), 1);
    else
      unsetenv("XDG_PICTURES_DIR");
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // An opener on PATH that writes each argument on a line of its own to a file.
  void FakeOpener() {
    const fs::path script = dir / "bin" / "xdg-open";
    std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << (dir / "args").string()
                          << ".tmp'\nmv '" << (dir / "args").string() << ".tmp' '" << (dir / "args").string() << "'\n";
    fs::permissions(script, fs::perms::owner_all);
    setenv("PATH", ((dir / "bin").string() + ":" + oldPath).c_str(), 1);
  }
  std::string WaitForArgs() {
    for (int i = 0; i < 400 && !fs::exists(dir / "args"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(dir / "args");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path dir;
  std::string oldPath;
  std::optional<std::string> oldPictures;
};

TEST_F(XdgTest, SharingStartsTheOpenerWithThePathAsOneArgument) {
  FakeOpener();
  const std::string path = (dir / "a b; touch pwned $(id).png").string();
  XdgShareSheet().ShareFile(path, "AR BRAMKIN", "");
  EXPECT_EQ(WaitForArgs(), path + "\n");
  EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
}

// Without the desktop opener on PATH, sharing and opening a page report that nothing opened, so
// that the screen can tell the user; with it, both report success.
TEST_F(XdgTest, SharingAndOpeningAPageSayWhetherTheOpenerStarted) {
  for (const bool withOpener : {false, true}) {
    SCOPED_TRACE(withOpener ? "with xdg-open" : "without xdg-open");
    if (withOpener) {
      FakeOpener();
    } else {
      setenv("PATH", (dir / "bin").c_str(), 1);
    }
    EXPECT_EQ(XdgShareSheet().ShareFile((dir / "a.png").string(), "AR BRAMKIN", ""), withOpener);
    if (withOpener) WaitForArgs();
    fs::remove(dir / "args");
    EXPECT_EQ(XdgBrowserOpener().OpenUrl("https://help.example.org/account"), withOpener);
    if (withOpener) EXPECT_EQ(WaitForArgs(), "https://help.example.org/account\n");
  }
}

TEST_F(XdgTest, TheGalleryKeepsThePictureInItsAlbumFolder) {
  const std::vector<std::uint8_t> bytes = {0x89, 'P', 'N', 'G', 1, 2, 3};
  XdgPhotoGallery().SaveImage(bytes, "AR BRAMKIN", "20231231-235959-1-01.png");
  const fs::path file = dir / "Pictures" / "AR BRAMKIN" / "20231231-235959-1-01.png";
  ASSERT_TRUE(fs::exists(file));
  std::ifstream in(file, std::ios::binary);
  std::vector<std::uint8_t> back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(back, bytes);
  // Nothing but the picture: the temporary file was renamed.
  EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
}

TEST_F(XdgTest, NamesThatWouldLeaveThePicturesFolderAreRefused) {
  for (auto [album, name] : {std::pair{"AR BRAMKIN", "../x.png"}, {"..", "x.png"}, {"a/b", "x.png"}, {"AR BRAMKIN", ""}}) {
    EXPECT_FALSE(XdgPhotoGallery::FileFor(album, name)) << album << " " << name;
    XdgPhotoGallery().SaveImage(std::vector<std::uint8_t>{1}, album, name);
  }
  EXPECT_FALSE(fs::exists(dir / "x.png"));
  EXPECT_FALSE(fs::exists(dir / "Pictures" / "x.png"));
  EXPECT_TRUE(XdgPhotoGallery::FileFor("AR BRAMKIN", "x.png"));
}

}  // namespace
}  // namespace arbook::xdg
