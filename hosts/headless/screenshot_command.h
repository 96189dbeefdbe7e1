#pragma once
// The driver's `screenshot FILE`: draws the frame the app is showing with the UI renderer and
// writes it as a PNG, in one piece. A relative FILE is taken from the script's folder.
// `compare-drawing NAME`: draws the frame both ways, on the GL pipeline and on the CPU, prints
// how far they differ and fails unless at least 99.5 % of the pixels agree within 8/255 in
// every channel and the rest within 32/255 (or when GL cannot start).
#include <string>

namespace arbook::headless {

class ScriptRunner;

// `baseDir` is the folder relative file names start from (empty: the working directory).
void AddScreenshotCommand(ScriptRunner& runner, std::string baseDir);
void AddCompareDrawingCommand(ScriptRunner& runner);

// The folder of a script given as `scriptPath` ("-" or empty: standard input, no folder).
std::string ScriptFolder(const std::string& scriptPath);

}  // namespace arbook::headless
