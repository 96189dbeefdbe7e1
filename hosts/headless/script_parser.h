#pragma once
// ScriptParser: turns a driver script into commands, all of it before any frame runs, so a
// malformed line stops the driver before the app has done anything. One command a line; a
// line whose first non-blank character is '#' is a comment; blank lines are ignored. Words
// are separated by blanks; a word may be written in double quotes ("//Dropdown List/#1")
// with \" and \\ inside. Texts (`type`, `expect ... text`) are the rest of the line, exact.
//
// Commands (PATH: see object_path.h; S, X, Y, V: numbers):
//   frames N                       run N frames
//   wait S                         run frames until S seconds of frame time have passed
//   until EXPECTATION [S]          run frames until it holds; fail after S seconds (10)
//                                  (after `text TEXT` no S can follow: the text takes the line)
//   tap PATH [DX DY] | tapxy X Y   pointer down in one frame, up in the next
//   press X Y | move X Y | release the primary pointer, one frame each
//   touches X1 Y1 X2 Y2 [X1' Y1' X2' Y2' N] | touches off
//   key back|escape|tab|shifttab|enter   the key goes down in the next frame (escape is
//                                  the back key, enter the return key; tab and shifttab
//                                  move between input fields)
//   wheel X Y DELTA                the pointer moves to X Y and the wheel turns DELTA
//                                  notches (positive away from the user) in the next frame
//   type PATH TEXT                 the input field's text becomes TEXT
//   select PATH INDEX              open the dropdown and tap its item
//   toggle PATH on|off             tap the toggle when it is not already so
//   slide PATH V                   drag the slider's handle to V and let go
//   net online|offline             network reachability
//   grant PERMISSION               the platform grants it
//   target NAME STATUS             the sim AR kit reports STATUS (0..4) for NAME; nothing
//                                  happens while the object tracker is stopped
//   mic sine HZ | mic silence      what the sim microphone hears
//   screenshot FILE                render the screen to a PNG
//   expect EXPECTATION             fail unless it holds
//   dump [PATH]                    print the tree (tree_dump.h)
// EXPECTATION is one of
//   PATH exists|missing|active|inactive|interactable|noninteractable
//   PATH text TEXT | PATH image NAME | PATH value V | PATH count N
//                                    (value: a slider, toggle or dropdown, or an AR target's status)
//   file REL exists|missing|size N   (REL inside the data directory)
//   pref KEY VALUE                   (the string, or the int when the key holds one)
//   requests N                       (web requests the app has made since the start)
//
// Each command's syntax is a function in a table, so later commands can add theirs.
#include <functional>
#include <istream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "object_path.h"

namespace arbook::headless {

enum class ExpectKind {
  Exists,
  Missing,
  Active,
  Inactive,
  Interactable,
  Noninteractable,
  Text,
  Image,
  Value,
  Count,
  FileExists,
  FileMissing,
  FileSize,
  Pref,
  Requests,  // web requests made since the start
};

// What `expect` and `until` test.
struct Expectation {
  ExpectKind kind = ExpectKind::Exists;
  ObjectPath path;      // object states
  std::string subject;  // the file (relative to the data directory) or the preference key
  std::string text;     // the text, picture name or preference value
  double number = 0;    // the value, count or size

  // The subject as written: "//btn_Scan", "file drawSave/a.png", "pref lang".
  std::string Subject() const;
  // The state as written: "active", "text \"Hello\"", "size 12", "\"eng\"".
  std::string State() const;
};

struct Command {
  int line = 0;
  std::string name;
  std::optional<ObjectPath> path;
  std::vector<double> numbers;
  std::vector<std::string> words;
  std::string text;
  std::optional<Expectation> expectation;
};

struct Script {
  std::vector<Command> commands;
};

// Reads the words of one line. Every Read* returns false with `error()` set when the next
// word is missing or is not what the command wants.
class LineReader {
 public:
  explicit LineReader(std::string_view rest) : rest_(rest) {}

  bool AtEnd();
  // The next word, or nothing at the end of the line (a broken quote sets the error).
  std::optional<std::string> Next();
  bool ReadWord(const char* what, std::string& out);
  bool ReadChoice(const std::vector<std::string>& choices, std::string& out);
  bool ReadPath(ObjectPath& out);
  bool ReadNumber(const char* what, double& out);
  bool ReadCount(const char* what, int minimum, int maximum, int& out);
  // Everything after the next blank, exact; empty at the end of the line.
  std::string Rest();
  bool ExpectEnd();

  const std::string& error() const { return error_; }
  bool Fail(std::string message) {
    error_ = std::move(message);
    return false;
  }

 private:
  std::string_view rest_;
  std::string error_;
};

// Reads the words after the command name into `cmd`; false with reader.error() set.
using CommandSyntax = std::function<bool(LineReader& reader, Command& cmd)>;

// Parses `expect`'s arguments (PATH STATE, file REL ..., pref KEY VALUE, requests N). With
// `allowTimeout`, a trailing number (seconds) goes to `timeout`.
bool ReadExpectation(LineReader& reader, Expectation& out, bool allowTimeout, std::optional<double>* timeout);

class ScriptParser {
 public:
  // Knows every command of the driver's script language.
  ScriptParser();

  void AddSyntax(const std::string& name, CommandSyntax syntax);
  bool Knows(const std::string& name) const { return syntaxes_.count(name) != 0; }

  // False at the first malformed line, with "line N: ..." in `error`.
  bool Parse(std::istream& in, Script& out, std::string& error) const;
  bool Parse(const std::string& text, Script& out, std::string& error) const;
  // One line; `error` without the line prefix. Comments and blank lines give no command.
  bool ParseLine(std::string_view line, int lineNumber, std::optional<Command>& out, std::string& error) const;

 private:
  std::map<std::string, CommandSyntax> syntaxes_;
};

// Quotes a text for messages: "Hello" with \" and \\ escaped, control characters as \n etc.
std::string Quote(std::string_view text);
// A number as scripts write it: no trailing zeros ("0.5", "3").
std::string FormatNumber(double value);

}  // namespace arbook::headless
