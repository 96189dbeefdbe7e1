#pragma once
// The include table (app/include_rules.txt): per folder, the folders its files may include.
// Read from text so that tests can hold a small table of their own beside the real one.
#include <string>
#include <string_view>
#include <vector>

namespace arbook::arrows {

class IncludeTable {
 public:
  struct Row {
    std::string folder;
    bool subtree = false;  // the row was written "FOLDER/**"
    std::vector<std::string> allowed;
    int line = 0;
  };

  // Parses the table; every line it cannot read becomes an entry of errors() ("line N: ...").
  static IncludeTable Parse(std::string_view text);

  const std::vector<std::string>& checkedTrees() const { return checked_; }
  const std::vector<std::string>& roots() const { return roots_; }
  const std::vector<Row>& rows() const { return rows_; }
  const std::vector<std::string>& errors() const { return errors_; }

  // The row that governs a folder: its own, else the nearest "/**" row above it; null if none.
  const Row* RowFor(std::string_view folder) const;
  // Whether a file in `from` may include a file in `to`.
  static bool Allows(const Row& row, std::string_view from, std::string_view to);

 private:
  std::vector<std::string> checked_;
  std::vector<std::string> roots_;
  std::vector<Row> rows_;
  std::vector<std::string> errors_;
};

// Whether `folder` is `entry`, or lies beneath it when the entry ends in "/**".
bool EntryCovers(std::string_view entry, std::string_view folder);

}  // namespace arbook::arrows
