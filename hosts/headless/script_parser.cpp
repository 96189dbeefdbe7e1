/*
 * Turns script text into commands: a loop takes the text line by line, splits off the command
 * name, and looks up in a table the syntax function that reads the remaining words through a
 * LineReader. The syntax functions fix the shape of each command, meaning how many numbers and
 * words it holds and in which order, and the runner's handlers index into them without checking
 * again. A failed read leaves its message in the reader, and the callers pass the false upward
 * until the line number is put in front. Parsing stops at the first bad line and hands over a
 * script only when every line was good.
 */
#include "script_parser.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace arbook::headless {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Succeeds only when the whole word is one finite number: "3s" leaves characters over, and "inf"
// and "nan" parse but are refused by the last test. from_chars ignores the locale, so the decimal
// sign is a point everywhere; it takes no leading '+', which is why one is skipped first.
bool ParseDouble(const std::string& s, double& out) {
  if (s.empty()) return false;
  const char* begin = s.data();
  if (*begin == '+') ++begin;
  auto [ptr, ec] = std::from_chars(begin, s.data() + s.size(), out);
  return ec == std::errc() && ptr == s.data() + s.size() && std::isfinite(out);
}

// A path below the data directory: relative, no empty, "." or ".." parts.
bool IsSafeRelativePath(const std::string& rel) {
  // A backslash is refused anywhere in the name because it separates folders on Windows, where the
  // split at '/' below would not see it.
  if (rel.empty() || rel.front() == '/' || rel.find('\\') != std::string::npos) return false;
  std::stringstream parts(rel);
  std::string part;
  while (std::getline(parts, part, '/'))
    if (part.empty() || part == "." || part == "..") return false;
  // getline gives no empty part after a final '/', so "a/" passes the loop and has to be caught
  // here; "a//b" is caught in the loop.
  return rel.back() != '/';
}

// Reads the state after a path, with its operand and, for `until`, the optional seconds. The end
// of the line is left to the caller. `timeout` is written only when `allowTimeout` is set, so it
// may be null otherwise.
bool ReadState(LineReader& r, Expectation& e, bool allowTimeout, std::optional<double>* timeout) {
  std::string state;
  if (!r.ReadChoice({"exists", "missing", "active", "inactive", "interactable", "noninteractable", "text",
                     "image", "value", "count"},
                    state))
    return false;
  if (state == "text") {
    // The text runs to the end of the line, so nothing may follow it.
    e.kind = ExpectKind::Text;
    e.text = r.Rest();
    return true;
  }
  if (state == "exists") e.kind = ExpectKind::Exists;
  if (state == "missing") e.kind = ExpectKind::Missing;
  if (state == "active") e.kind = ExpectKind::Active;
  if (state == "inactive") e.kind = ExpectKind::Inactive;
  if (state == "interactable") e.kind = ExpectKind::Interactable;
  if (state == "noninteractable") e.kind = ExpectKind::Noninteractable;
  if (state == "image") {
    e.kind = ExpectKind::Image;
    if (!r.ReadWord("picture name", e.text)) return false;
  }
  if (state == "value") {
    e.kind = ExpectKind::Value;
    if (!r.ReadNumber("value", e.number)) return false;
  }
  if (state == "count") {
    e.kind = ExpectKind::Count;
    int n = 0;
    if (!r.ReadCount("count", 0, 1 << 30, n)) return false;
    // A double holds every int exactly, so counts can share the field with slider values.
    e.number = n;
  }
  // The operand has been taken by now, so in `until //Row count 3 5` the 3 is the count and the 5
  // the seconds.
  if (allowTimeout && !r.AtEnd()) {
    double s = 0;
    if (!r.ReadNumber("seconds", s)) return false;
    if (s < 0) return r.Fail("seconds must not be negative");
    *timeout = s;
  }
  return true;
}

// Ends the file, pref and requests forms. With `until`, `requests 3 5` waits up to 5 seconds for 3
// requests; with `expect` the 5 is not read as seconds and ExpectEnd rejects it.
bool ReadTimeoutAndEnd(LineReader& r, bool allowTimeout, std::optional<double>* timeout) {
  if (allowTimeout && !r.AtEnd()) {
    double s = 0;
    if (!r.ReadNumber("seconds", s)) return false;
    if (s < 0) return r.Fail("seconds must not be negative");
    *timeout = s;
  }
  return r.ExpectEnd();
}

// Syntaxes of the built-in commands.

bool NoArguments(LineReader& r, Command&) { return r.ExpectEnd(); }

// Zero is accepted and runs no frame.
bool Frames(LineReader& r, Command& c) {
  int n = 0;
  if (!r.ReadCount("frame count", 0, 100000000, n)) return false;
  c.numbers = {double(n)};
  return r.ExpectEnd();
}

bool Seconds(LineReader& r, Command& c) {
  double s = 0;
  if (!r.ReadNumber("seconds", s)) return false;
  if (s < 0) return r.Fail("seconds must not be negative");
  c.numbers = {s};
  return r.ExpectEnd();
}

bool Until(LineReader& r, Command& c) {
  Expectation e;
  std::optional<double> timeout;
  if (!ReadExpectation(r, e, true, &timeout)) return false;
  // The limit is stored even when the line names none, so the handler can read numbers[0] without
  // knowing the default of 10 seconds.
  c.numbers = {timeout.value_or(10.0)};
  c.expectation = std::move(e);
  return true;
}

bool Expect(LineReader& r, Command& c) {
  Expectation e;
  if (!ReadExpectation(r, e, false, nullptr)) return false;
  c.expectation = std::move(e);
  return true;
}

// The offset is both numbers or neither. Without one `numbers` stays empty, and the handler tells
// the two cases apart by its size.
bool Tap(LineReader& r, Command& c) {
  ObjectPath p;
  if (!r.ReadPath(p)) return false;
  c.path = std::move(p);
  if (!r.AtEnd()) {
    double dx = 0, dy = 0;
    if (!r.ReadNumber("DX", dx) || !r.ReadNumber("DY", dy)) return false;
    c.numbers = {dx, dy};
  }
  return r.ExpectEnd();
}

bool Point(LineReader& r, Command& c) {
  double x = 0, y = 0;
  if (!r.ReadNumber("X", x) || !r.ReadNumber("Y", y)) return false;
  c.numbers = {x, y};
  return r.ExpectEnd();
}

// Leaves one of three shapes: the word "off", four numbers for two resting touches, or nine for a
// movement (two start points, two end points, the frame count). The handler tests for exactly
// nine.
bool Touches(LineReader& r, Command& c) {
  auto first = r.Next();
  // Next returns nothing both at the end of the line and for a broken quote. The quote has already
  // set its own message, which must not be overwritten; the Read functions make the same
  // distinction.
  if (!first) return r.error().empty() ? r.Fail("wants X1 Y1 X2 Y2 or off") : false;
  if (*first == "off") {
    c.words = {"off"};
    return r.ExpectEnd();
  }
  const char* names[] = {"X1", "Y1", "X2", "Y2", "X1'", "Y1'", "X2'", "Y2'"};
  double v = 0;
  if (!ParseDouble(*first, v)) return r.Fail("\"" + *first + "\" is no X1 number (or off)");
  c.numbers = {v};
  for (int i = 1; i < 4; ++i) {
    if (!r.ReadNumber(names[i], v)) return false;
    c.numbers.push_back(v);
  }
  if (r.AtEnd()) return true;
  for (int i = 4; i < 8; ++i) {
    if (!r.ReadNumber(names[i], v)) return false;
    c.numbers.push_back(v);
  }
  int n = 0;
  // At least one frame, because the runner reaches the end points only in the last of these N
  // frames.
  if (!r.ReadCount("frame count N", 1, 100000, n)) return false;
  c.numbers.push_back(n);
  return r.ExpectEnd();
}

bool Key(LineReader& r, Command& c) {
  std::string key;
  if (!r.ReadChoice({"back", "escape", "tab", "shifttab", "enter"}, key)) return false;
  c.words = {key};
  return r.ExpectEnd();
}

// No ExpectEnd is needed, as Rest empties the line. `type PATH` with nothing after it gives an
// empty text.
bool PathAndText(LineReader& r, Command& c) {
  ObjectPath p;
  if (!r.ReadPath(p)) return false;
  c.path = std::move(p);
  c.text = r.Rest();
  return true;
}

bool PathAndIndex(LineReader& r, Command& c) {
  ObjectPath p;
  int index = 0;
  // Only the lower bound means something here: how many options the dropdown has is not known
  // before the app runs.
  if (!r.ReadPath(p) || !r.ReadCount("option index", 0, 1 << 30, index)) return false;
  c.path = std::move(p);
  c.numbers = {double(index)};
  return r.ExpectEnd();
}

bool PathAndOnOff(LineReader& r, Command& c) {
  ObjectPath p;
  std::string state;
  if (!r.ReadPath(p) || !r.ReadChoice({"on", "off"}, state)) return false;
  c.path = std::move(p);
  c.words = {state};
  return r.ExpectEnd();
}

bool PathAndValue(LineReader& r, Command& c) {
  ObjectPath p;
  double v = 0;
  if (!r.ReadPath(p) || !r.ReadNumber("value", v)) return false;
  c.path = std::move(p);
  c.numbers = {v};
  return r.ExpectEnd();
}

bool Net(LineReader& r, Command& c) {
  std::string state;
  if (!r.ReadChoice({"online", "offline"}, state)) return false;
  c.words = {state};
  return r.ExpectEnd();
}

bool OneWord(LineReader& r, Command& c, const char* what) {
  std::string w;
  if (!r.ReadWord(what, w)) return false;
  c.words = {w};
  return r.ExpectEnd();
}

// `tilt` and `at` may come in either order, each at most once. `numbers` has three entries whether
// or not they are given, so their positions stay fixed.
bool Target(LineReader& r, Command& c) {
  std::string name;
  int status = 0;
  if (!r.ReadWord("target name", name) || !r.ReadCount("status", 0, 4, status)) return false;
  c.words = {name};
  // Numbers: the status, the tilt in degrees, the distance in metres (0: the kit's own).
  c.numbers = {double(status), 0, 0};
  bool tiltSeen = false, atSeen = false;
  while (!r.AtEnd()) {
    std::string word;
    double value = 0;
    if (!r.ReadChoice({"tilt", "at"}, word)) return false;
    if (word == "tilt") {
      // When tilt was seen before, the || skips the read and the duplicate is reported; otherwise
      // a false comes from ReadNumber, which has set its own message. `at` below works the same
      // way.
      if (tiltSeen || !r.ReadNumber("DEGREES", value)) return tiltSeen ? r.Fail("tilt is given twice") : false;
      if (value < 0 || value >= 90) return r.Fail("tilt DEGREES must be from 0 up to below 90");
      c.numbers[1] = value;
      tiltSeen = true;
    } else {
      if (atSeen || !r.ReadNumber("METRES", value)) return atSeen ? r.Fail("at is given twice") : false;
      // The lower bound also keeps a written distance apart from the 0 that stands for none given.
      if (value < 0.05 || value > 10) return r.Fail("at METRES must be from 0.05 to 10");
      c.numbers[2] = value;
      atSeen = true;
    }
  }
  // The loop ends only at the end of the line, so there is nothing left for ExpectEnd to check.
  return true;
}

bool Mic(LineReader& r, Command& c) {
  std::string kind;
  if (!r.ReadChoice({"sine", "silence"}, kind)) return false;
  c.words = {kind};
  if (kind == "sine") {
    double hz = 0;
    if (!r.ReadNumber("HZ", hz)) return false;
    if (hz <= 0) return r.Fail("HZ must be above 0");
    c.numbers = {hz};
  }
  return r.ExpectEnd();
}

bool Dump(LineReader& r, Command& c) {
  // Leaving `path` unset is what tells the handler to print everything.
  if (r.AtEnd()) return true;
  ObjectPath p;
  if (!r.ReadPath(p)) return false;
  c.path = std::move(p);
  return r.ExpectEnd();
}

}  // namespace

// --- LineReader

bool LineReader::AtEnd() {
  while (!rest_.empty() && IsBlank(rest_.front())) rest_.remove_prefix(1);
  // The leading blanks are removed for good, not just skipped for the test. A text whose own
  // leading blanks count must therefore be taken with Rest before anything calls AtEnd.
  return rest_.empty();
}

// An empty quoted word ("") is returned as an empty string, which differs from no word at all. A
// quote counts only as the first character: a"b is one plain word that keeps its quote.
std::optional<std::string> LineReader::Next() {
  if (AtEnd()) return std::nullopt;
  std::string word;
  if (rest_.front() != '"') {
    size_t end = 0;
    while (end < rest_.size() && !IsBlank(rest_[end])) ++end;
    word = std::string(rest_.substr(0, end));
    rest_.remove_prefix(end);
    return word;
  }
  size_t i = 1;
  for (; i < rest_.size() && rest_[i] != '"'; ++i) {
    // A backslash makes the next character literal, whichever it is, so \" does not close the
    // word. \n gives the letter n, not a line break.
    if (rest_[i] == '\\' && i + 1 < rest_.size()) ++i;
    word += rest_[i];
  }
  // The loop stops at the closing quote or runs off the end; only the latter brings i up to the
  // size.
  if (i >= rest_.size()) {
    Fail("a quoted word has no closing \"");
    return std::nullopt;
  }
  rest_.remove_prefix(i + 1);
  // Without this, "a"b would quietly become two words.
  if (!rest_.empty() && !IsBlank(rest_.front())) {
    Fail("a quoted word must be followed by a blank");
    return std::nullopt;
  }
  return word;
}

bool LineReader::ReadWord(const char* what, std::string& out) {
  auto w = Next();
  if (!w) return error_.empty() ? Fail(std::string("wants ") + what) : false;
  out = *w;
  return true;
}

bool LineReader::ReadChoice(const std::vector<std::string>& choices, std::string& out) {
  std::string list;
  // Builds the list for messages: "exists, missing or size" for three choices, "on or off" for
  // two.
  for (size_t i = 0; i < choices.size(); ++i) list += (i ? (i + 1 == choices.size() ? " or " : ", ") : "") + choices[i];
  auto w = Next();
  if (!w) return error_.empty() ? Fail("wants " + list) : false;
  for (auto& c : choices)
    if (*w == c) {
      out = c;
      return true;
    }
  return Fail("\"" + *w + "\" is none of " + list);
}

// Since the path is one word, a path with blanks in its names has to be quoted in the script.
bool LineReader::ReadPath(ObjectPath& out) {
  auto w = Next();
  if (!w) return error_.empty() ? Fail("wants a PATH") : false;
  std::string err;
  if (!ObjectPath::Parse(*w, out, err)) return Fail(err);
  return true;
}

bool LineReader::ReadNumber(const char* what, double& out) {
  auto w = Next();
  if (!w) return error_.empty() ? Fail(std::string("wants ") + what) : false;
  if (!ParseDouble(*w, out)) return Fail("\"" + *w + "\" is no number (" + what + ")");
  return true;
}

bool LineReader::ReadCount(const char* what, int minimum, int maximum, int& out) {
  auto w = Next();
  if (!w) return error_.empty() ? Fail(std::string("wants ") + what) : false;
  // Read wider than int so that 3000000000 is reported as outside the range and not as a malformed
  // number. The range check then makes the cast to int lossless.
  long long v = 0;
  const char* begin = w->data();
  if (!w->empty() && *begin == '+') ++begin;
  auto [ptr, ec] = std::from_chars(begin, w->data() + w->size(), v);
  if (w->empty() || ec != std::errc() || ptr != w->data() + w->size())
    return Fail("\"" + *w + "\" is no whole number (" + what + ")");
  if (v < minimum || v > maximum)
    return Fail(std::string(what) + " " + *w + " is outside " + std::to_string(minimum) + ".." +
                std::to_string(maximum));
  out = static_cast<int>(v);
  return true;
}

std::string LineReader::Rest() {
  // One blank separates the text from what precedes it; every later character is the text's.
  if (!rest_.empty() && IsBlank(rest_.front())) rest_.remove_prefix(1);
  // The text does not go through Next, so quotes and backslashes stay as written. With two blanks
  // after the path, the second one belongs to the text.
  std::string text(rest_);
  rest_ = {};
  return text;
}

bool LineReader::ExpectEnd() {
  if (AtEnd()) return true;
  auto w = Next();
  // AtEnd has just ruled out an empty rest, so nothing here means a broken quote, whose message is
  // already set.
  if (!w) return false;
  return Fail("unexpected \"" + *w + "\"");
}

// --- Expectations

bool ReadExpectation(LineReader& r, Expectation& e, bool allowTimeout, std::optional<double>* timeout) {
  // The first word picks the form. Next has removed any quotes by then, so a quoted "file" is
  // still the keyword and not a path.
  auto first = r.Next();
  if (!first)
    return r.error().empty() ? r.Fail("wants PATH STATE, file REL ..., pref KEY VALUE or requests N") : false;
  if (*first == "requests") {
    e.kind = ExpectKind::Requests;
    int n = 0;
    if (!r.ReadCount("request count", 0, 1 << 30, n)) return false;
    e.number = n;
    return ReadTimeoutAndEnd(r, allowTimeout, timeout);
  }
  if (*first == "file") {
    if (!r.ReadWord("file path", e.subject)) return false;
    if (!IsSafeRelativePath(e.subject))
      return r.Fail("\"" + e.subject + "\" is no path inside the data directory");
    std::string state;
    if (!r.ReadChoice({"exists", "missing", "size"}, state)) return false;
    e.kind = state == "exists" ? ExpectKind::FileExists : state == "missing" ? ExpectKind::FileMissing : ExpectKind::FileSize;
    if (e.kind == ExpectKind::FileSize) {
      int n = 0;
      // The limit is the largest int, so sizes of 2 GiB and above cannot be written in a script.
      if (!r.ReadCount("size", 0, 0x7fffffff, n)) return false;
      e.number = n;
    }
    return ReadTimeoutAndEnd(r, allowTimeout, timeout);
  }
  if (*first == "pref") {
    e.kind = ExpectKind::Pref;
    // Key and value are one word each; a value with blanks needs quotes, unlike the text of
    // `text`.
    if (!r.ReadWord("preference key", e.subject) || !r.ReadWord("preference value", e.text)) return false;
    return ReadTimeoutAndEnd(r, allowTimeout, timeout);
  }
  std::string err;
  if (!ObjectPath::Parse(*first, e.path, err)) return r.Fail(err);
  if (!ReadState(r, e, allowTimeout, timeout)) return false;
  // A text has used up the line, and further blanks or words in it are its own; the other states
  // must end here.
  return e.kind == ExpectKind::Text || r.ExpectEnd();
}

std::string Expectation::Subject() const {
  switch (kind) {
    case ExpectKind::FileExists:
    case ExpectKind::FileMissing:
    case ExpectKind::FileSize: return "file " + subject;
    case ExpectKind::Pref: return "pref " + subject;
    case ExpectKind::Requests: return "requests";
    default: return path.text();
  }
}

// Together with Subject this forms the "expected" half of failure messages. It mirrors the
// script's syntax so that the message can be compared with the line.
std::string Expectation::State() const {
  switch (kind) {
    case ExpectKind::Exists:
    case ExpectKind::FileExists: return "exists";
    case ExpectKind::Missing:
    case ExpectKind::FileMissing: return "missing";
    case ExpectKind::Active: return "active";
    case ExpectKind::Inactive: return "inactive";
    case ExpectKind::Interactable: return "interactable";
    case ExpectKind::Noninteractable: return "noninteractable";
    case ExpectKind::Text: return "text " + Quote(text);
    case ExpectKind::Image: return "image " + text;
    case ExpectKind::Value: return "value " + FormatNumber(number);
    case ExpectKind::Count: return "count " + FormatNumber(number);
    case ExpectKind::FileSize: return "size " + FormatNumber(number);
    case ExpectKind::Pref: return Quote(text);
    case ExpectKind::Requests: return FormatNumber(number);
  }
  // Each kind returns inside the switch. It has no default, so compilers that check enum switches
  // can point out a newly added kind.
  return "";
}

// --- ScriptParser

ScriptParser::ScriptParser() {
  // This table covers syntax only. `target`, `screenshot` and `compare-drawing` are parsed here
  // but are not among the runner's built-in handlers, so a script using them runs only after
  // AddCommand has supplied one.
  syntaxes_["frames"] = Frames;
  syntaxes_["wait"] = Seconds;
  syntaxes_["until"] = Until;
  syntaxes_["tap"] = Tap;
  syntaxes_["tapxy"] = Point;
  syntaxes_["press"] = Point;
  syntaxes_["move"] = Point;
  syntaxes_["release"] = NoArguments;
  syntaxes_["touches"] = Touches;
  syntaxes_["key"] = Key;
  syntaxes_["wheel"] = [](LineReader& r, Command& c) {
    double v = 0;
    for (const char* what : {"X", "Y", "notches DELTA"}) {
      if (!r.ReadNumber(what, v)) return false;
      // X, Y and DELTA land at indexes 0, 1 and 2, where the handler reads them. DELTA may be
      // negative or a fraction.
      c.numbers.push_back(v);
    }
    return r.ExpectEnd();
  };
  syntaxes_["type"] = PathAndText;
  syntaxes_["select"] = PathAndIndex;
  syntaxes_["toggle"] = PathAndOnOff;
  syntaxes_["slide"] = PathAndValue;
  syntaxes_["net"] = Net;
  syntaxes_["grant"] = [](LineReader& r, Command& c) { return OneWord(r, c, "permission"); };
  syntaxes_["target"] = Target;
  syntaxes_["mic"] = Mic;
  syntaxes_["expect"] = Expect;
  syntaxes_["dump"] = Dump;
  syntaxes_["screenshot"] = [](LineReader& r, Command& c) { return OneWord(r, c, "file name"); };
  syntaxes_["compare-drawing"] = [](LineReader& r, Command& c) { return OneWord(r, c, "name"); };
}

// An existing syntax of the same name is replaced.
void ScriptParser::AddSyntax(const std::string& name, CommandSyntax syntax) { syntaxes_[name] = std::move(syntax); }

bool ScriptParser::ParseLine(std::string_view line, int lineNumber, std::optional<Command>& out,
                             std::string& error) const {
  out.reset();
  // getline leaves the '\r' of a CRLF line in place. It is no blank, so it would stick to the last
  // word and turn `release` into an unknown command.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  LineReader reader(line);
  if (reader.AtEnd()) return true;
  size_t start = line.find_first_not_of(" \t");
  // '#' starts a comment only here; later in the line it is an ordinary character, as in the path
  // part "#1".
  if (line[start] == '#') return true;

  std::string_view rest = line.substr(start);
  size_t end = 0;
  while (end < rest.size() && !IsBlank(rest[end])) ++end;
  Command cmd;
  cmd.line = lineNumber;
  cmd.name = std::string(rest.substr(0, end));
  auto it = syntaxes_.find(cmd.name);
  if (it == syntaxes_.end()) {
    error = "unknown command \"" + cmd.name + "\"";
    return false;
  }
  // The rest begins with the blank after the name, or is empty. The reader only views the caller's
  // line, which outlives it.
  LineReader args(rest.substr(end));
  if (!it->second(args, cmd)) {
    error = cmd.name + ": " + args.error();
    return false;
  }
  out = std::move(cmd);
  return true;
}

// Commands collect in a local script that is moved out at the end, so `out` keeps its old content
// on any error.
bool ScriptParser::Parse(std::istream& in, Script& out, std::string& error) const {
  Script script;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Comment and blank lines count too, so the number matches what an editor shows.
    ++number;
    std::optional<Command> cmd;
    std::string err;
    if (!ParseLine(line, number, cmd, err)) {
      error = "line " + std::to_string(number) + ": " + err;
      return false;
    }
    if (cmd) script.commands.push_back(std::move(*cmd));
  }
  // The loop ends alike at the end of the input and on a read error; without this check a script
  // cut short would run as if complete.
  if (in.bad()) {
    error = "the script could not be read";
    return false;
  }
  out = std::move(script);
  return true;
}

bool ScriptParser::Parse(const std::string& text, Script& out, std::string& error) const {
  std::istringstream in(text);
  return Parse(in, out, error);
}

// Meant for messages, not for reading back: Next would turn the \n written here into the letter n.
std::string Quote(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out += c;
    }
  }
  return out + "\"";
}

std::string FormatNumber(double value) {
  char buf[64];
  // Six significant digits: 3 gives "3" and 0.1234567 gives "0.123457". The longest such output is
  // far shorter than the buffer.
  std::snprintf(buf, sizeof buf, "%.6g", value);
  return buf;
}

}  // namespace arbook::headless
