/*
 * Checks how Settings collects its values and what it builds from them. Values come from a TOML
 * file, then from environment variables, then from the host's camera flag, each layer overriding
 * the one before. A file that is refused must leave the defaults as they were, so the tests look
 * at the fields after a failure as well as at the message. Loading and validating are separate
 * steps: a file can load well and still hold a value that Validate refuses. The environment is
 * passed in as a lookup function, which keeps the results independent of the machine's own
 * variables.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include "hosts/common/host_setup.h"
#include "platform/services/settings.h"

namespace arbook {
namespace {

namespace fs = std::filesystem;

class SettingsFileTest : public ::testing::Test {
 protected:
  // The running test's name is part of the path, so tests of this fixture do not share a folder.
  // It is already known here because the fixture is constructed once its test has begun.
  fs::path dir = fs::temp_directory_path() /
                 ("arbook-settings-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }
  // A second call in the same test replaces the earlier text. The stream is a temporary that
  // closes at the end of its statement, so the file is complete before the path is returned. The
  // fixed file name lets tests expect messages such as "settings.toml:2".
  std::string Write(const std::string& text) {
    fs::path p = dir / "settings.toml";
    std::ofstream(p) << text;
    return p.string();
  }
};

TEST_F(SettingsFileTest, FileSetsEveryKeyAndLeavesTheRest) {
  Settings s;
  const ErrorOr<void> loaded = s.LoadFile(Write("content_url = \"http://10.0.0.2:9000/cdn\"\n"
                                                 "data_dir = \"/srv/arbook\"\n"));
  ASSERT_TRUE(loaded.ok()) << loaded.error().message();
  EXPECT_EQ(s.contentUrl, "http://10.0.0.2:9000/cdn");
  EXPECT_EQ(s.dataDir, "/srv/arbook");
  // Neither address is in the file, so both must still have their defaults after the load.
  EXPECT_EQ(s.accountUrl, "http://127.0.0.1:8080/");
  EXPECT_EQ(s.helpUrl, "http://127.0.0.1:8080/help");
}

// Covers bad syntax, a misspelt key, a wrong type, an unexpected table and a repeated key. For bad
// syntax and the repeated key the message must give the line, which is 2 in both texts.
TEST_F(SettingsFileTest, BadFilesAreRefusedWithWhereAndWhyAndChangeNothing) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"content_url = \"http://a/\"\naccount_url = http://b/\n", "settings.toml:2"},
      {"content_url = \"http://a/\"\ncontnt_url = \"http://b/\"\n", "unknown key \"contnt_url\""},
      {"content_url = 8080\n", "\"content_url\" must be a string"},
      {"[server]\ncontent_url = \"http://a/\"\n", "unknown key \"server\""},
      {"content_url = \"http://a/\"\ncontent_url = \"http://b/\"\n", "settings.toml:2"},
  };
  for (const Case& c : cases) {
    Settings s;
    const ErrorOr<void> loaded = s.LoadFile(Write(c.text));
    ASSERT_FALSE(loaded.ok()) << c.text;
    const std::string& error = loaded.error().message();
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    // Several cases have a good content_url ahead of the mistake. It must not stick, so a load has
    // to take over either all of the file or nothing.
    EXPECT_EQ(s.contentUrl, "http://127.0.0.1:8080/") << c.text;
  }
}

TEST_F(SettingsFileTest, CameraIntrinsicsTableSetsTheModelAndLeftOutValuesFollowTheFrame) {
  Settings s;
  const ErrorOr<void> loaded =
      s.LoadFile(Write("content_url = \"http://a/\"\n"
                       "[camera_intrinsics]\nframe_width = 1280\nframe_height = 720\nfx = 1005.5\ncy = 350\n"));
  ASSERT_TRUE(loaded.ok()) << loaded.error().message();
  // Resolved fills in what the table leaves out. fy becomes 1280 and cx half the width, 640, while
  // the given cy of 350 stays and is not replaced by half the height, 360.
  const CameraIntrinsics k = s.cameraIntrinsics.Resolved();
  EXPECT_EQ(k.frameWidth, 1280);
  EXPECT_EQ(k.frameHeight, 720);
  EXPECT_FLOAT_EQ(k.fx, 1005.5f);
  EXPECT_FLOAT_EQ(k.fy, 1280);  // the longer side
  EXPECT_FLOAT_EQ(k.cx, 640);
  EXPECT_FLOAT_EQ(k.cy, 350);
  // Without the table the model is the default of a portrait 1080 x 1920 picture.
  EXPECT_EQ(Settings().cameraIntrinsics.Resolved(), CameraIntrinsics::FromFrameSize(1080, 1920));
}

// A bad table must also undo the good key outside it. The centre is judged against the frame: cx =
// 700 is refused because the width is 640. An unknown key is named with its table, as in
// "camera_intrinsics.focal".
TEST_F(SettingsFileTest, BadCameraIntrinsicsAreRefusedAndChangeNothing) {
  const char* cases[][2] = {
      {"[camera_intrinsics]\nframe_width = 0\n", "frame_width must be a whole number"},
      {"[camera_intrinsics]\nframe_width = 640.5\n", "frame_width must be a whole number"},
      {"[camera_intrinsics]\nfx = -3\n", "fx must be positive"},
      {"[camera_intrinsics]\nfy = \"big\"\n", "fy must be a number"},
      {"[camera_intrinsics]\nframe_width = 640\ncx = 700\n", "centre lies outside the frame"},
      {"[camera_intrinsics]\nfocal = 3\n", "unknown key \"camera_intrinsics.focal\""},
      {"camera_intrinsics = 3\n", "must be a table"},
  };
  for (const auto& c : cases) {
    Settings s;
    // The content_url line has to come first: in TOML a key after a table header belongs to that
    // table, so at the end it would be read as part of camera_intrinsics.
    const ErrorOr<void> loaded = s.LoadFile(Write(std::string("content_url = \"http://a/\"\n") + c[0]));
    ASSERT_FALSE(loaded.ok()) << c[0];
    const std::string& error = loaded.error().message();
    EXPECT_NE(error.find(c[1]), std::string::npos) << error;
    EXPECT_EQ(s.cameraIntrinsics, CameraIntrinsics{}) << c[0];
    EXPECT_EQ(s.contentUrl, "http://127.0.0.1:8080/") << c[0];
  }
}

// A named file that does not exist is refused rather than treated as empty, and the message names
// it.
TEST_F(SettingsFileTest, MissingFileIsAnError) {
  Settings s;
  const ErrorOr<void> loaded = s.LoadFile((dir / "none.toml").string());
  ASSERT_FALSE(loaded.ok());
  EXPECT_NE(loaded.error().message().find("none.toml"), std::string::npos) << loaded.error().message();
}

TEST(SettingsTest, EnvironmentOverridesFileAndSkipsEmptyVariables) {
  Settings s;
  ASSERT_TRUE(s.LoadText("content_url = \"http://file/\"\naccount_url = \"http://file/\"\n", "t.toml").ok());
  // One variable for each outcome: a value that replaces the file's, an empty one that leaves the
  // file's in place, and one for a key the file does not set.
  std::map<std::string, std::string> env = {
      {"ARBOOK_CONTENT_URL", "http://env:1/"}, {"ARBOOK_ACCOUNT_URL", ""}, {"ARBOOK_DATA_DIR", "/env/data"}};
  s.LoadEnvironment([&](const char* name) -> const char* {
    auto it = env.find(name);
    // Null stands for an unset variable, which differs from a set but empty one. The pointer
    // refers to text inside the map, which outlives the call.
    return it == env.end() ? nullptr : it->second.c_str();
  });
  EXPECT_EQ(s.contentUrl, "http://env:1/");
  EXPECT_EQ(s.accountUrl, "http://file/");
  EXPECT_EQ(s.dataDir, "/env/data");
}

// Each row adds or removes a layer, and the last one that gives a value wins. An empty variable
// does not count as a value, so the third row still yields /dev/video3 from the file.
TEST_F(SettingsFileTest, CameraSourceComesFromTheFileThenTheEnvironmentThenTheFlag) {
  struct Case {
    const char* file;                 // the settings file's camera line, or none
    const char* env;                  // ARBOOK_CAMERA, or unset
    std::optional<std::string> flag;  // --camera
    const char* camera;
  } cases[] = {
      {nullptr, nullptr, std::nullopt, ""},
      {"camera = \"/dev/video3\"\n", nullptr, std::nullopt, "/dev/video3"},
      {"camera = \"/dev/video3\"\n", "", std::nullopt, "/dev/video3"},
      {"camera = \"/dev/video3\"\n", "/srv/clip.mp4", std::nullopt, "/srv/clip.mp4"},
      {"camera = \"/dev/video3\"\n", "/srv/clip.mp4", "/srv/pictures@5", "/srv/pictures@5"},
      {nullptr, "/srv/clip.mp4", std::nullopt, "/srv/clip.mp4"},
      {nullptr, nullptr, "/srv/pictures@5", "/srv/pictures@5"},
  };
  for (const Case& c : cases) {
    HostFacts facts;
    // Without a camera line no settings file is named at all, so those rows start from the
    // built-in defaults and expect the local server below.
    if (c.file) facts.settingsFile = Write(std::string("content_url = \"http://file/\"\n") + c.file);
    facts.camera = c.flag;
    Settings s;
    std::string error;
    // The lookup answers for ARBOOK_CAMERA alone, so no other setting can change through the
    // environment.
    ASSERT_TRUE(ResolveHostSettings(
        facts,
        [&](const char* name) -> const char* { return c.env && std::string(name) == "ARBOOK_CAMERA" ? c.env : nullptr; },
        s, error))
        << error;
    EXPECT_EQ(s.camera, c.camera) << (c.file ? c.file : "no file") << " / " << (c.env ? c.env : "no env") << " / "
                                  << c.flag.value_or("no flag");
    // The camera layer leaves the others alone.
    EXPECT_EQ(s.contentUrl, c.file ? "http://file/" : Settings::kLocalServer);
  }
  // A camera that is not a string is refused like every other key.
  Settings s;
  const ErrorOr<void> loaded = s.LoadFile(Write("camera = 0\n"));
  ASSERT_FALSE(loaded.ok());
  EXPECT_NE(loaded.error().message().find("\"camera\" must be a string"), std::string::npos) << loaded.error().message();
}

// A base with and without its final slash must give the same address, and a path in the base, such
// as /books, must be kept.
TEST(SettingsTest, BundleAddressesEndInBkWithOneSlash) {
  struct Case {
    const char* base;
    const char* url;
  } cases[] = {
      {"http://127.0.0.1:8080/", "http://127.0.0.1:8080/bk/Video_BK"},
      {"http://127.0.0.1:8080", "http://127.0.0.1:8080/bk/Video_BK"},
      {"https://cdn.example/books", "https://cdn.example/books/bk/Video_BK"},
      {"https://cdn.example/books/", "https://cdn.example/books/bk/Video_BK"},
  };
  for (const Case& c : cases) {
    Settings s;
    s.contentUrl = c.base;
    EXPECT_EQ(s.ContentBundleUrl("Video_BK"), c.url) << c.base;
  }
}

TEST(SettingsTest, AccountPagesJoinWithoutDoubledSlashes) {
  struct Case {
    const char* base;
    const char* page;
    const char* url;
  } cases[] = {
      {"http://127.0.0.1:8080/", "login.php", "http://127.0.0.1:8080/appgate_api/login.php"},
      {"http://127.0.0.1:8080", "login.php", "http://127.0.0.1:8080/appgate_api/login.php"},
      {"http://h/svc/", "/register.php", "http://h/svc/appgate_api/register.php"},
      {"http://h/svc", "register.php", "http://h/svc/appgate_api/register.php"},
  };
  for (const Case& c : cases) {
    Settings s;
    s.accountUrl = c.base;
    EXPECT_EQ(s.AccountUrl(c.page), c.url) << c.base << " + " << c.page;
  }
}

TEST(SettingsTest, OnlyAbsoluteHttpAddressesAreValid) {
  // The defaults must pass on their own; otherwise the refusals below could not be put down to the
  // one field each of them changes.
  const ErrorOr<void> valid = Settings{}.Validate();
  EXPECT_TRUE(valid.ok()) << valid.error().message();
  // In order: empty, no scheme, a scheme other than http, no host, a path straight after an empty
  // host, and a space in the host.
  for (const char* bad : {"", "127.0.0.1:8080", "ftp://h/", "http://", "http:///x", "http://h /"}) {
    Settings s;
    s.accountUrl = bad;
    const ErrorOr<void> refused = s.Validate();
    ASSERT_FALSE(refused.ok()) << bad;
    EXPECT_NE(refused.error().message().find("account_url"), std::string::npos) << refused.error().message();
  }
}

TEST_F(SettingsFileTest, KeyStoreIsAutoOrFile) {
  struct Case {
    const char* value;
    bool valid;
  };
  for (const Case& c : {Case{"auto", true}, Case{"file", true}, Case{"File", false}, Case{"keyring", false}}) {
    Settings s;
    // Loading accepts any string for this key, so the wrong values get through here and are
    // refused by Validate. The comparison minds case: "file" is valid and "File" is not.
    const ErrorOr<void> loaded = s.LoadFile(Write(std::string("key_store = \"") + c.value + "\"\n"));
    ASSERT_TRUE(loaded.ok()) << loaded.error().message();
    EXPECT_EQ(s.keyStore, c.value);
    const ErrorOr<void> valid = s.Validate();
    EXPECT_EQ(valid.ok(), c.valid) << c.value;
    if (!c.valid) {
      EXPECT_NE(valid.error().message().find("key_store"), std::string::npos) << valid.error().message();
    }
  }
}

}  // namespace
}  // namespace arbook
