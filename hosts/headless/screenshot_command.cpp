#include "screenshot_command.h"

#include <cmath>
#include <filesystem>
#include <string_view>

#include "platform/engine/atomic_file.h"
#include "platform/media/picture_codec.h"
#include "hosts/common/screen_picture.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_layout.h"
#include "script_runner.h"

namespace arbook::headless {

namespace fs = std::filesystem;

std::string ScriptFolder(const std::string& scriptPath) {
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

}  // namespace arbook::headless
