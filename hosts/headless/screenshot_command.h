#pragma once
// The driver's `screenshot FILE`: draws the frame the app is showing with the UI renderer and
// writes it as a PNG, in one piece. A relative FILE is taken from the script's folder.
#include <string>

namespace arbook::headless {

class ScriptRunner;

// `baseDir` is the folder relative file names start from (empty: the working directory).
void AddScreenshotCommand(ScriptRunner& runner, std::string baseDir);

// The folder of a script given as `scriptPath` ("-" or empty: standard input, no folder).
std::string ScriptFolder(const std::string& scriptPath);

}  // namespace arbook::headless
