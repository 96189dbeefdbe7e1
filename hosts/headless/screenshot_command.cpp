/*
 * Adds two script commands that draw the app's screen off the window: one saves it as a PNG, the
 * other draws it by GL and by CPU and fails when the two pictures disagree. Both lay out the
 * scenes first and take the size from the canvas default. Failures go back to the runner as a
 * CommandResult that names the command and its argument.
 */
#include "screenshot_command.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "platform/engine/atomic_file.h"
#include "platform/media/picture_codec.h"
#include "hosts/common/picture_difference.h"
#include "hosts/common/screen_picture.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_layout.h"
#include "script_runner.h"

namespace arbook::headless {

namespace fs = std::filesystem;

std::string ScriptFolder(const std::string& scriptPath) {
  // A script read from standard input has no folder, so the result is empty and relative
  // screenshot names stay relative to the working directory. Otherwise, with /work as the working
  // directory, tests/a.txt gives /work/tests.
  if (scriptPath.empty() || scriptPath == "-") return {};
  std::error_code ec;
  fs::path absolute = fs::absolute(scriptPath, ec);
  if (ec) return fs::path(scriptPath).parent_path().string();
  return absolute.parent_path().string();
}

void AddScreenshotCommand(ScriptRunner& runner, std::string baseDir) {
  runner.AddCommand("screenshot", [baseDir = std::move(baseDir)](ScriptRunner& r, const Command& c) {
    const std::string& name = c.words.at(0);
    fs::path file(name);
    if (file.is_relative() && !baseDir.empty()) file = fs::path(baseDir) / file;
    // What changed after the frame's layout pass (routines at the end of the frame, scene
    // activation) is laid out as the window's next frame would before drawing it; a panel
    // shown there would otherwise be drawn with its texts not yet laid out.
    UiLayout::LayoutScenes(r.engine());
    // Sizes are floats and are rounded to the nearest pixel, so 1079.6 becomes 1080 where a plain
    // cast would give 1079.
    const Vector2 size = Canvas::defaultScreenSize();
    Picture picture = RenderScreen(r.engine(), static_cast<int>(std::lround(size.x)), static_cast<int>(std::lround(size.y)));
    if (picture.empty()) return CommandResult::Fail("screenshot " + name + ": the screen has no size to draw");
    std::vector<std::uint8_t> png = EncodePng(picture.width, picture.height, picture.pixels);
    if (png.empty()) return CommandResult::Fail("screenshot " + name + ": the picture could not be encoded as PNG");
    std::string_view bytes(reinterpret_cast<const char*>(png.data()), png.size());
    if (!WriteFileAtomically(file.string(), bytes))
      return CommandResult::Fail("screenshot " + name + ": cannot write " + file.string());
    return CommandResult::Ok();
  });
}

void AddCompareDrawingCommand(ScriptRunner& runner) {
  runner.AddCommand("compare-drawing", [](ScriptRunner& r, const Command& c) {
    const std::string& name = c.words.at(0);
    UiLayout::LayoutScenes(r.engine());
    const Vector2 size = Canvas::defaultScreenSize();
    const int w = static_cast<int>(std::lround(size.x)), h = static_cast<int>(std::lround(size.y));
    // One camera picture for both, as the camera may move on between two asks.
    const Picture backdrop = CameraBackdrop(r.engine());
    // Null when there is no camera picture. The pointer refers to the local backdrop, which must
    // outlive both renders.
    const Picture* shared = backdrop.empty() ? nullptr : &backdrop;
    const Picture gl = RenderScreenOnGl(r.engine(), w, h, shared);
    if (gl.empty()) return CommandResult::Fail("compare-drawing " + name + ": the GL pipeline cannot draw here");
    const Picture cpu = RenderScreenOnCpu(r.engine(), w, h, shared);
    const PictureDifference d = PictureDifference::Of(gl, cpu);
    const std::string line =
        "compare-drawing " + name + ": " + d.Describe() + (shared ? ", over a camera picture" : "");
    // Printed whether or not the pictures agree, so a passing run also shows its measured
    // difference.
    r.out() << line << "\n";
    // The pictures are kept before the verdict, so a failing comparison leaves them to look at.
    // With the name menu the files are menu-gl.png and menu-cpu.png.
    if (const char* keep = std::getenv("ARBOOK_COMPARE_DRAWING_DIR"); keep && *keep) {
      for (auto [picture, kind] : {std::pair{&gl, "gl"}, std::pair{&cpu, "cpu"}}) {
        std::vector<std::uint8_t> png = EncodePng(picture->width, picture->height, picture->pixels);
        WriteFileAtomically((fs::path(keep) / (name + "-" + kind + ".png")).string(),
                            std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
      }
    }
    if (!d.Agrees()) return CommandResult::Fail(line);
    return CommandResult::Ok();
  });
}

}  // namespace arbook::headless
