/*
 * Walks an argument list and stores the options it recognises in HostFacts. Next classifies one
 * argument and splits off any inline value; the caller then looks at name() and calls the reader
 * that suits the option, which uses the inline text or consumes the following argument. Those
 * readers describe the argument Next last returned, so Next must come first. The argument vector
 * is held by reference and must outlive the reader.
 */
#include "hosts/common/option_reader.h"

#include <charconv>
#include <string_view>

#include "hosts/common/host_setup.h"

namespace arbook {

bool OptionReader::Next() {
  while (next_ < args_.size()) {
    const std::string& arg = args_[next_++];
    // Cleared for each argument, or the value of an earlier "--name=value" would be taken for this
    // one's.
    inline_.reset();
    if (!afterDashes_ && arg == "--") {
      afterDashes_ = true;
      continue;
    }
    // The length test makes short arguments such as "-" or "-v" positional.
    positional_ = afterDashes_ || arg.size() < 3 || arg.compare(0, 2, "--") != 0;
    name_ = arg;
    if (!positional_)
      if (size_t eq = arg.find('='); eq != std::string::npos) {
        // Splits at the first '=', so "--data=a=b" gives the value "a=b". "--data=" gives an empty
        // inline value, which still counts as given.
        inline_ = arg.substr(eq + 1);
        name_ = arg.substr(0, eq);
      }
    return true;
  }
  return false;
}

bool OptionReader::Flag(std::string& error) const {
  if (!inline_) return true;
  error = "option " + name_ + " takes no value";
  return false;
}

bool OptionReader::Value(std::string& out, std::string& error) {
  if (inline_) {
    out = *inline_;
  } else if (next_ < args_.size()) {
    out = args_[next_++];
  } else {
    error = "option " + name_ + " needs a value";
    return false;
  }
  return true;
}

bool OptionReader::NonEmpty(std::string& out, std::string& error) {
  if (!Value(out, error)) return false;
  if (!out.empty()) return true;
  error = "option " + name_ + " needs a value";
  return false;
}

bool OptionReader::NonEmpty(std::optional<std::string>& out, std::string& error) {
  // Read into a local first, so a missing or empty value leaves the optional as it was.
  std::string v;
  if (!NonEmpty(v, error)) return false;
  out = std::move(v);
  return true;
}

bool OptionReader::Size(int& width, int& height, std::string& error) {
  std::string v;
  if (!Value(v, error)) return false;
  auto whole = [](std::string_view part, int& out) {
    auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), out);
    // Requiring the parse to end at the part's end refuses trailing text: "1080x1920px" fails, and
    // so does "10x20x30", whose second part is "20x30". Numbers too large for an int fail through
    // `ec`.
    return !part.empty() && ec == std::errc() && ptr == part.data() + part.size() && out > 0 && out <= 16384;
  };
  const size_t x = v.find('x');
  std::string_view view(v);
  int w = 0, h = 0;
  if (x != std::string::npos && whole(view.substr(0, x), w) && whole(view.substr(x + 1), h)) {
    width = w;
    height = h;
    return true;
  }
  error = "option " + name_ + " wants WIDTHxHEIGHT in pixels, not \"" + v + "\"";
  return false;
}

// When the name is not a host option, `ok` and `error` stay untouched, so the caller can try its
// own names on the same argument.
bool ReadHostOption(OptionReader& r, HostFacts& f, bool& ok, std::string& error) {
  const std::string& arg = r.name();
  std::string v;
  if (arg == "--data") {
    ok = r.NonEmpty(f.dataDir, error);
  } else if (arg == "--settings") {
    ok = r.NonEmpty(f.settingsFile, error);
  } else if (arg == "--content-url") {
    ok = r.NonEmpty(f.contentUrl, error);
  } else if (arg == "--account-url") {
    ok = r.NonEmpty(f.accountUrl, error);
  } else if (arg == "--assets") {
    ok = r.NonEmpty(f.assetsDir, error);
  } else if (arg == "--camera") {
    ok = r.NonEmpty(f.camera, error);
  } else if (arg == "--version") {
    // Value rather than NonEmpty: an empty version is accepted.
    ok = r.Value(v, error);
    f.version = v;
  } else if (arg == "--lang") {
    ok = r.NonEmpty(f.lang, error);
  } else if (arg == "--offline") {
    ok = r.Flag(error);
    f.offline = true;
  } else if (arg == "--verbose") {
    ok = r.Flag(error);
    f.verbose = true;
  } else {
    return false;
  }
  return true;
}

}  // namespace arbook
