// The camera capture module: the programs start without OpenCV's capture and picture-reading
// libraries (a few hundred shared libraries) and load them, from their own folder only, when
// a camera source is opened; a missing module or one of another build is a clear refusal.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/external_reader.h"
#include "script_runner.h"

namespace arbook::headless {
namespace {

namespace fs = std::filesystem;

std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

std::string SharedLibraries(const std::string& file) {
  int status = 0;
  const std::string out = test::Output("ldd " + Quoted(file) + " 2>&1", status);
  EXPECT_EQ(status, 0) << out;
  return out;
}

TEST(CaptureModuleTest, TheProgramsStartWithoutTheCaptureLibraries) {
  std::vector<std::string> programs{ARBOOK_HEADLESS_PROGRAM};
#ifdef ARBOOK_DESKTOP_PROGRAM
  programs.push_back(ARBOOK_DESKTOP_PROGRAM);
#endif
  for (const std::string& program : programs) {
    const std::string libraries = SharedLibraries(program);
    EXPECT_NE(libraries.find("libopencv_core"), std::string::npos) << program << " has no recognizer?\n" << libraries;
    for (const char* heavy : {"libopencv_videoio", "libopencv_imgcodecs", "libgstreamer", "libgdal"})
      EXPECT_EQ(libraries.find(heavy), std::string::npos) << program << " loads " << heavy << " at start";
  }
  // The module itself does bring them.
  EXPECT_NE(SharedLibraries(ARBOOK_CAPTURE_MODULE).find("libopencv_videoio"), std::string::npos);
}

TEST(CaptureModuleTest, ACameraSourceNeedsTheModuleOfThisBuildBesideTheProgram) {
  const fs::path dir = fs::temp_directory_path() / ("arbook-capture-module-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "bin");
  const fs::path program = dir / "bin" / "arbook-headless";
  fs::copy_file(ARBOOK_HEADLESS_PROGRAM, program);
  const fs::path module = dir / "bin" / "libarbook_camera_capture.so";
  const std::string camera = std::string(ARBOOK_DEMO_DIR) + "/camera/camera.mp4";
  ASSERT_TRUE(fs::exists(camera));

  struct Case {
    const char* module;  // copied beside the program; null: none
    int exit;
    const char* says;
  };
  const Case cases[] = {
      {nullptr, kExitBadScript, "cannot load the camera capture module"},
      {ARBOOK_STALE_CAPTURE_MODULE, kExitBadScript, "is of another build"},
      {ARBOOK_CAPTURE_MODULE, kExitOk, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.module ? c.module : "no module");
    fs::remove(module);
    if (c.module) fs::copy_file(c.module, module);
    fs::remove_all(dir / "data");
    int status = 0;
    const std::string out = test::Output("echo 'frames 2' | " + Quoted(program) + " --data " + Quoted(dir / "data") +
                                             " --assets " + Quoted(ARBOOK_SHARE_DIR) + " --camera " + Quoted(camera) +
                                             " 2>&1",
                                         status);
    ASSERT_TRUE(WIFEXITED(status)) << out;
    EXPECT_EQ(WEXITSTATUS(status), c.exit) << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
  }
  // A module in the working folder is never taken for the program's own.
  fs::remove(module);
  fs::copy_file(ARBOOK_CAPTURE_MODULE, dir / "libarbook_camera_capture.so");
  int status = 0;
  const std::string out = test::Output("cd " + Quoted(dir) + " && echo 'frames 2' | " + Quoted(program) + " --data " +
                                           Quoted(dir / "data") + " --assets " + Quoted(ARBOOK_SHARE_DIR) +
                                           " --camera " + Quoted(camera) + " 2>&1",
                                       status);
  EXPECT_NE(out.find("cannot load the camera capture module"), std::string::npos) << out;
  fs::remove_all(dir);
}

}  // namespace
}  // namespace arbook::headless
