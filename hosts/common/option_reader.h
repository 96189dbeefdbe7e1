#pragma once
// Command-line options as both hosts take them: "--name value" or "--name=value", flags
// without a value. The reader walks the arguments; each host maps names to its own fields.
#include <optional>
#include <string>
#include <vector>

namespace arbook {

class OptionReader {
 public:
  explicit OptionReader(const std::vector<std::string>& args) : args_(args) {}

  // Moves to the next argument; false when there is none. An argument that is no option
  // ("file.txt", or anything after a bare "--") is positional.
  bool Next();
  bool positional() const { return positional_; }
  // The option's name without any "=value", or the positional argument itself.
  const std::string& name() const { return name_; }

  // Each false with `error` set, naming the option.
  bool Flag(std::string& error) const;
  bool Value(std::string& out, std::string& error);
  // A value that may not be empty.
  bool NonEmpty(std::string& out, std::string& error);
  bool NonEmpty(std::optional<std::string>& out, std::string& error);
  // WIDTHxHEIGHT, each 1 to 16384.
  bool Size(int& width, int& height, std::string& error);

 private:
  const std::vector<std::string>& args_;
  size_t next_ = 0;
  bool afterDashes_ = false;
  bool positional_ = false;
  std::string name_;
  std::optional<std::string> inline_;
};

struct HostFacts;

// The options every host takes (--data, --settings, --content-url, --account-url, --assets,
// --version, --lang, --offline, --verbose) into `facts`. False when the reader's option is
// none of them; otherwise true, with `ok` telling whether its value was good.
bool ReadHostOption(OptionReader& reader, HostFacts& facts, bool& ok, std::string& error);

}  // namespace arbook
