#include <gtest/gtest.h>

#include "script_parser.h"

namespace arbook::headless {
namespace {

// Failures are recorded without stopping, and a missing command is replaced by an empty one, so
// the caller's comparisons still run and the table moves on to its next row.
Command ParseOne(const std::string& line) {
  ScriptParser parser;
  std::optional<Command> cmd;
  std::string error;
  EXPECT_TRUE(parser.ParseLine(line, 1, cmd, error)) << line << ": " << error;
  EXPECT_TRUE(cmd.has_value()) << line;
  return cmd.value_or(Command{});
}

// The counterpart for bad input: a line that parses is itself a failure, and the returned error is
// then whatever the parser left there.
std::string ErrorOf(const std::string& line) {
  ScriptParser parser;
  std::optional<Command> cmd;
  std::string error;
  EXPECT_FALSE(parser.ParseLine(line, 1, cmd, error)) << line;
  return error;
}

std::string PathOf(const Command& c) { return c.path ? c.path->text() : "<none>"; }

// Arguments land in numbers, words or text according to the command. For type, one blank after the
// path is the separator and the rest is kept, so two blanks leave one leading blank and a # stays
// part of the text. For target, numbers always has three entries with tilt second and the at value
// third, whatever was given: "3 at 2" becomes {3, 0, 2}. Quotes let a path contain blanks, and a
// trailing carriage return is dropped.
TEST(ScriptParserTest, EveryCommandReadsItsArguments) {
  struct Case {
    std::string line;
    std::string name;
    std::string path;
    std::vector<double> numbers;
    std::vector<std::string> words;
    std::string text;
  } cases[] = {
      {"frames 5", "frames", "<none>", {5}, {}, ""},
      {"wait 1.5", "wait", "<none>", {1.5}, {}, ""},
      {"tap //btn_Scan", "tap", "//btn_Scan", {}, {}, ""},
      {"tap //btn_Scan -10 4.5", "tap", "//btn_Scan", {-10, 4.5}, {}, ""},
      {"tap \"//Dropdown List/#1\"", "tap", "//Dropdown List/#1", {}, {}, ""},
      {"tapxy 540 960", "tapxy", "<none>", {540, 960}, {}, ""},
      {"press 1 2", "press", "<none>", {1, 2}, {}, ""},
      {"move 3 4", "move", "<none>", {3, 4}, {}, ""},
      {"release", "release", "<none>", {}, {}, ""},
      {"touches 1 2 3 4", "touches", "<none>", {1, 2, 3, 4}, {}, ""},
      {"touches 1 2 3 4 5 6 7 8 10", "touches", "<none>", {1, 2, 3, 4, 5, 6, 7, 8, 10}, {}, ""},
      {"touches off", "touches", "<none>", {}, {"off"}, ""},
      {"key back", "key", "<none>", {}, {"back"}, ""},
      {"type //fld_ID  me@example.com # not a comment", "type", "//fld_ID", {}, {}, " me@example.com # not a comment"},
      {"type //fld_ID", "type", "//fld_ID", {}, {}, ""},
      {"select //langDrop 2", "select", "//langDrop", {2}, {}, ""},
      {"toggle //tog on", "toggle", "//tog", {}, {"on"}, ""},
      {"slide //playSlide 0.25", "slide", "//playSlide", {0.25}, {}, ""},
      {"net offline", "net", "<none>", {}, {"offline"}, ""},
      {"grant android.permission.CAMERA", "grant", "<none>", {}, {"android.permission.CAMERA"}, ""},
      {"target BK02_05 2", "target", "<none>", {2, 0, 0}, {"BK02_05"}, ""},
      {"target BK01_00 3 tilt 50 at 0.9", "target", "<none>", {3, 50, 0.9}, {"BK01_00"}, ""},
      {"target BK01_00 3 at 2", "target", "<none>", {3, 0, 2}, {"BK01_00"}, ""},
      {"mic sine 440", "mic", "<none>", {440}, {"sine"}, ""},
      {"mic silence", "mic", "<none>", {}, {"silence"}, ""},
      {"dump", "dump", "<none>", {}, {}, ""},
      {"dump //MainUI", "dump", "//MainUI", {}, {}, ""},
      {"screenshot out.png", "screenshot", "<none>", {}, {"out.png"}, ""},
      {"  frames 1\r", "frames", "<none>", {1}, {}, ""},
  };
  for (const Case& c : cases) {
    Command cmd = ParseOne(c.line);
    EXPECT_EQ(cmd.name, c.name) << c.line;
    EXPECT_EQ(PathOf(cmd), c.path) << c.line;
    EXPECT_EQ(cmd.numbers, c.numbers) << c.line;
    EXPECT_EQ(cmd.words, c.words) << c.line;
    EXPECT_EQ(cmd.text, c.text) << c.line;
  }
}

// Each state fills text or number as it needs and leaves the other at "" or 0. Text after the word
// text is kept exactly, inner and trailing blanks included, while a preference value can be given
// as "" to mean empty. For files and preferences the subject keeps its leading keyword, as in
// "pref lang".
TEST(ScriptParserTest, ExpectationsReadEveryState) {
  struct Case {
    std::string args;
    ExpectKind kind;
    std::string subject;
    std::string text;
    double number;
  } cases[] = {
      {"//a exists", ExpectKind::Exists, "//a", "", 0},
      {"//a missing", ExpectKind::Missing, "//a", "", 0},
      {"//a active", ExpectKind::Active, "//a", "", 0},
      {"//a inactive", ExpectKind::Inactive, "//a", "", 0},
      {"//a interactable", ExpectKind::Interactable, "//a", "", 0},
      {"//a noninteractable", ExpectKind::Noninteractable, "//a", "", 0},
      {"//a text Hello  world ", ExpectKind::Text, "//a", "Hello  world ", 0},
      {"//a text", ExpectKind::Text, "//a", "", 0},
      {"//a image logOn", ExpectKind::Image, "//a", "logOn", 0},
      {"//a value 0.5", ExpectKind::Value, "//a", "", 0.5},
      {"//a count 3", ExpectKind::Count, "//a", "", 3},
      {"file drawSave/a.png exists", ExpectKind::FileExists, "file drawSave/a.png", "", 0},
      {"file asset/Video_BK missing", ExpectKind::FileMissing, "file asset/Video_BK", "", 0},
      {"file Data/scanInfo size 120", ExpectKind::FileSize, "file Data/scanInfo", "", 120},
      {"pref lang kor", ExpectKind::Pref, "pref lang", "kor", 0},
      {"pref UsedID \"\"", ExpectKind::Pref, "pref UsedID", "", 0},
      {"requests 0", ExpectKind::Requests, "requests", "", 0},
      {"requests 12", ExpectKind::Requests, "requests", "", 12},
  };
  for (const Case& c : cases) {
    Command cmd = ParseOne("expect " + c.args);
    // Stops the test here, since the checks below dereference the expectation.
    ASSERT_TRUE(cmd.expectation) << c.args;
    EXPECT_EQ(cmd.expectation->kind, c.kind) << c.args;
    EXPECT_EQ(cmd.expectation->Subject(), c.subject) << c.args;
    EXPECT_EQ(cmd.expectation->text, c.text) << c.args;
    EXPECT_EQ(cmd.expectation->number, c.number) << c.args;
  }
}

// The state takes its own arguments first and what is left is the timeout, stored as the sole
// entry in numbers. In "count 2 0.5" the 2 belongs to count and 0.5 is the seconds; in "pref lang
// eng 2" the value is one word, so 2 is the seconds.
TEST(ScriptParserTest, UntilTakesSecondsAfterTheStateOrTenByDefault) {
  struct Case {
    std::string line;
    double seconds;
    std::string text;
  } cases[] = {
      {"until //a active", 10, ""},
      {"until //a active 3", 3, ""},
      {"until //a count 2 0.5", 0.5, ""},
      {"until file asset/Video_BK exists 30", 30, ""},
      {"until pref lang eng 2", 2, "eng"},
      // The text runs to the end of the line, so a number there is part of it.
      {"until //a text Loading 5", 10, "Loading 5"},
  };
  for (const Case& c : cases) {
    Command cmd = ParseOne(c.line);
    ASSERT_TRUE(cmd.expectation) << c.line;
    EXPECT_EQ(cmd.numbers, std::vector<double>{c.seconds}) << c.line;
    EXPECT_EQ(cmd.expectation->text, c.text) << c.line;
  }
}

// Messages are matched by a fragment, so wording around it may change freely. Some rows pin down
// limits: the number after a target name runs from 0 to 4, tilt must stay below 90, and eight
// touch coordinates require a frame count although four do not. A trailing number is refused after
// "expect //a active" but is a timeout after until.
TEST(ScriptParserTest, MalformedLinesSayWhatIsWrong) {
  struct Case {
    std::string line;
    std::string message;
  } cases[] = {
      {"jump 3", "unknown command \"jump\""},
      {"frames", "frames: wants frame count"},
      {"frames -1", "outside"},
      {"frames 2.5", "no whole number"},
      {"frames 5 6", "unexpected \"6\""},
      {"wait soon", "no number"},
      {"wait -1", "must not be negative"},
      {"tap btn_Scan", "must start with /"},
      {"tap //a 10", "wants DY"},
      {"tap \"//a", "no closing"},
      {"tap //a/#x", "no child index"},
      {"tap //", "empty step"},
      {"touches 1 2 3", "wants Y2"},
      {"touches 1 2 3 4 5 6 7 8", "wants frame count N"},
      {"key home", "\"home\" is none of back"},
      {"select //d -1", "outside"},
      {"toggle //t yes", "none of on or off"},
      {"net maybe", "none of online or offline"},
      {"target BK01_01 5", "outside 0..4"},
      {"target BK01_01 3 tilt 90", "from 0 up to below 90"},
      {"target BK01_01 3 at 0", "from 0.05 to 10"},
      {"target BK01_01 3 tilt 10 tilt 20", "tilt is given twice"},
      {"target BK01_01 3 spin 10", "\"spin\" is none of tilt or at"},
      {"target BK01_01 3 tilt", "wants DEGREES"},
      {"mic sine", "wants HZ"},
      {"mic hum", "none of sine or silence"},
      {"expect //a", "wants exists"},
      {"expect //a shiny", "\"shiny\" is none of"},
      {"expect //a value", "wants value"},
      {"expect //a active now", "unexpected \"now\""},
      {"expect //a count x", "no whole number"},
      {"expect file ../etc/passwd exists", "no path inside the data directory"},
      {"expect file /etc/passwd exists", "no path inside the data directory"},
      {"expect file a size", "wants size"},
      {"expect pref lang", "wants preference value"},
      {"expect requests", "wants request count"},
      {"expect requests -1", "outside"},
      {"expect requests 1 2", "unexpected \"2\""},
      {"expect //a active 3", "unexpected \"3\""},
      {"until //a active soon", "no number"},
      {"dump //a //b", "unexpected"},
      {"screenshot", "wants file name"},
  };
  for (const Case& c : cases) {
    std::string error = ErrorOf(c.line);
    // Prints the actual error too, because a fragment that was not found says little by itself.
    EXPECT_NE(error.find(c.message), std::string::npos) << c.line << " -> " << error;
  }
}

TEST(ScriptParserTest, CommentsAndBlankLinesKeepLineNumbers) {
  ScriptParser parser;
  Script script;
  std::string error;
  ASSERT_TRUE(parser.Parse("# args: --offline\n\n   \nframes 2\n\t# indented comment\nexpect //a exists\n", script, error))
      << error;
  ASSERT_EQ(script.commands.size(), 2u);
  EXPECT_EQ(script.commands[0].line, 4);
  EXPECT_EQ(script.commands[1].line, 6);
}

TEST(ScriptParserTest, AMalformedLineFailsTheWholeScriptWithItsNumber) {
  ScriptParser parser;
  Script script;
  std::string error;
  EXPECT_FALSE(parser.Parse("frames 1\n# fine\n\nexpect //a sparkly\nframes 2\n", script, error));
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test: the line number comes first, then the command name.
  EXPECT_EQ(error.rfind("line 4: expect: ", 0), 0u) << error;
  // The valid "frames 1" before the bad line must not be left behind, so a caller never sees half
  // a script.
  EXPECT_TRUE(script.commands.empty());
}

TEST(ScriptParserTest, LaterCommandsAddTheirSyntax) {
  ScriptParser parser;
  EXPECT_FALSE(parser.Knows("camera"));
  parser.AddSyntax("camera", [](LineReader& r, Command& c) {
    std::string picture;
    if (!r.ReadWord("picture", picture)) return false;
    c.words = {picture};
    // Rejects leftover words after the picture, which would otherwise go unnoticed.
    return r.ExpectEnd();
  });
  Script script;
  std::string error;
  ASSERT_TRUE(parser.Parse("camera page.png\n", script, error)) << error;
  EXPECT_EQ(script.commands.at(0).words, std::vector<std::string>{"page.png"});
  EXPECT_FALSE(parser.Parse("frames 1\ncamera\n", script, error));
  EXPECT_EQ(error, "line 2: camera: wants picture");
}

}  // namespace
}  // namespace arbook::headless
