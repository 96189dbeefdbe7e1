#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "arrows/include_check.h"
#include "arrows/include_table.h"
#include "arrows/link_check.h"
#include "arrows/unused_arrows.h"

namespace arbook::arrows {
namespace {
namespace fs = std::filesystem;

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

// The tree as it is: every include allowed and no loop. Printing the problems one a line makes
// a failure readable as a list of file:line places.
TEST(ArrowsTest, TheTreeKeepsItsIncludeTable) {
  const fs::path repo = ARBOOK_SOURCE_DIR;
  IncludeTable table = IncludeTable::Parse(ReadFile(repo / "app/include_rules.txt"));
  IncludeReport report = CheckIncludes(repo, table, "app/include_rules.txt");
  EXPECT_TRUE(report.problems.empty()) << Joined(report.problems);
  // A table whose trees were empty or unread would pass by reading nothing.
  for (const char* tree : {"app", "hosts", "server", "tools", "tests", "bench"})
    EXPECT_GT(report.filesPerTree[tree], 0) << tree;
  EXPECT_GT(report.includesRead, report.filesRead);
}

// Every arrow of the table is one some include or link takes: the rows say what each folder
// uses, and no more.
TEST(ArrowsTest, EveryArrowOfTheTableIsUsed) {
  const fs::path repo = ARBOOK_SOURCE_DIR;
  IncludeTable table = IncludeTable::Parse(ReadFile(repo / "app/include_rules.txt"));
  IncludeReport report = CheckIncludes(repo, table, "app/include_rules.txt");
  const std::vector<std::string> unused =
      UnusedArrows(table, report, ReadFile(ARBOOK_TARGET_LINKS), "app/include_rules.txt");
  EXPECT_TRUE(unused.empty()) << Joined(unused);
}

// What each library and program links, as the build configured it.
TEST(ArrowsTest, EachTargetLinksOnlyWhatItsRowAllows) {
  const fs::path repo = ARBOOK_SOURCE_DIR;
  IncludeTable table = IncludeTable::Parse(ReadFile(repo / "app/include_rules.txt"));
  const std::string targets = ReadFile(ARBOOK_TARGET_LINKS);
  ASSERT_NE(targets.find("arbook_core app/core "), std::string::npos) << targets;
  std::vector<std::string> problems = CheckLinks(targets, table, "app/include_rules.txt");
  EXPECT_TRUE(problems.empty()) << Joined(problems);
}

// ---- the checks proved on a small tree of their own ----

// Three layers (low, mid, top with a sub-folder), a group, a tool on top of the whole lib/ tree.
constexpr const char* kTable = R"(# fixture
check lib
check tool
root lib
@base = lib/low
lib/low:
lib/mid: @base
lib/top/**: lib/mid lib/top/**
tool: lib/**
)";

struct File {
  std::string path;
  std::string text;
};

const std::vector<File> kCleanTree = {
    {"lib/low/a.h", "#pragma once\n#include <vector>\n#include \"low/b.h\"\n"},
    {"lib/low/b.h", "#pragma once\n"},
    {"lib/mid/m.h", "#include \"low/a.h\"\n  #  include \"m2.h\"\n"},
    {"lib/mid/m2.h", "// #include \"top/t.h\" in a line comment is still a line that reads as one\n"},
    // A "/**" row's folders are one library: they include each other both ways without a loop.
    {"lib/top/t.h", "#include \"mid/m.h\"\n#include \"top/sub/s2.h\"\n"},
    {"lib/top/sub/s2.h", "#pragma once\n"},
    {"lib/top/sub/s.cpp", "#include \"top/t.h\"\n#include \"mid/m2.h\"\n"},
    {"lib/top/notes.txt", "#include \"nowhere.h\"\n"},
    {"tool/main.cpp", "#include \"low/a.h\"\n#include \"top/sub/s.cpp\"\n"},
};

// One folder per test and process, so that parallel runs (and other checkouts) never share one.
fs::path UniqueTempDir() {
  std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  for (char& c : name)
    if (c == '/') c = '_';
  return fs::temp_directory_path() / ("arbook-arrows-" + std::to_string(getpid()) + "-" + name);
}

class IncludeFixture : public ::testing::Test {
 protected:
  fs::path root = UniqueTempDir();

  void SetUp() override { fs::remove_all(root); }
  void TearDown() override { fs::remove_all(root); }
  void Write(const File& f) {
    fs::create_directories((root / f.path).parent_path());
    std::ofstream(root / f.path) << f.text;
  }
  IncludeReport Check(const std::string& table, const std::vector<File>& extra) {
    for (const File& f : kCleanTree) Write(f);
    for (const File& f : extra) Write(f);
    return CheckIncludes(root, IncludeTable::Parse(table), "rules");
  }
};

TEST_F(IncludeFixture, AllowedIncludesPass) {
  // m2.h's commented include is not read (it does not start the line), and notes.txt is no source.
  IncludeReport report = Check(kTable, {});
  EXPECT_EQ(report.problems, std::vector<std::string>{});
  EXPECT_EQ(report.filesRead, 8);
  EXPECT_EQ(report.includesRead, 9);
}

// The layers of the platform, the way the compiler sees them: app/ is on the angle-bracket
// search path, so <platform/ui/font.h> is the project's file, while <vector> is none of it.
constexpr const char* kLayerTable = R"(check app
root app
app/platform/engine:
app/platform/ui: app/platform/engine
)";
const std::vector<File> kLayerTree = {
    {"app/platform/engine/object.h", "#pragma once\n#include <vector>\n#include <object_extra.h>\n"},
    {"app/platform/ui/font.h", "#pragma once\n#include <platform/engine/object.h>\n#include \"font_face.h\"\n"},
    {"app/platform/ui/font_face.h", "#pragma once\n"},
};

TEST_F(IncludeFixture, AngleBracketIncludesOfTheProjectAreHeldToTheTable) {
  for (const File& f : kLayerTree) Write(f);
  IncludeReport clean = CheckIncludes(root, IncludeTable::Parse(kLayerTable), "rules");
  EXPECT_EQ(clean.problems, std::vector<std::string>{});
  // <vector> and <object_extra.h> find no file of the project (an angle bracket is not looked
  // up beside the file), so they are not counted.
  EXPECT_EQ(clean.includesRead, 2);

  Write({"app/platform/engine/planted.cpp", "#include <platform/ui/font.h>\n"});
  IncludeReport planted = CheckIncludes(root, IncludeTable::Parse(kLayerTable), "rules");
  EXPECT_EQ(planted.problems,
            (std::vector<std::string>{
                "app/platform/engine/planted.cpp:1: <platform/ui/font.h> reaches app/platform/ui, which "
                "app/platform/engine may not include (row at line 3 of rules)",
                "app/platform/engine/planted.cpp:1: loop between folders app/platform/engine -> app/platform/ui -> "
                "app/platform/engine (app/platform/engine/planted.cpp:1 includes app/platform/ui/font.h; "
                "app/platform/ui/font.h:2 includes app/platform/engine/object.h)"}))
      << Joined(planted.problems);
}

TEST_F(IncludeFixture, ArrowsNoIncludeTakesAreReported) {
  const std::string table = R"(check lib
check tool
root lib
@base = lib/low lib/spare
lib/low:
lib/mid: @base
lib/top/**: lib/mid lib/top/** lib/low
tool: lib/**
lib/spare:
)";
  IncludeReport report = Check(table, {});
  EXPECT_EQ(report.problems, std::vector<std::string>{}) << Joined(report.problems);
  const IncludeTable parsed = IncludeTable::Parse(table);
  EXPECT_EQ(UnusedArrows(parsed, report, "", "rules"),
            (std::vector<std::string>{"rules:6: lib/mid may include lib/spare, which nothing uses",
                                      "rules:7: lib/top/** may include lib/low, which nothing uses"}));
  // A target of lib/top that links lib/low directly uses the arrow; one that reaches it only
  // through a target without sources does not.
  EXPECT_EQ(UnusedArrows(parsed, report, "lib_low lib/low\nlib_top lib/top lib_low\n", "rules"),
            (std::vector<std::string>{"rules:6: lib/mid may include lib/spare, which nothing uses"}));
  EXPECT_EQ(UnusedArrows(parsed, report, "lib_low lib/low\nlib_all - lib_low\nlib_top lib/top lib_all\n", "rules"),
            (std::vector<std::string>{"rules:6: lib/mid may include lib/spare, which nothing uses",
                                      "rules:7: lib/top/** may include lib/low, which nothing uses"}));
  // The fixture's own table uses every arrow it draws.
  const IncludeReport clean = Check(kTable, {});
  EXPECT_EQ(UnusedArrows(IncludeTable::Parse(kTable), clean, "", "rules"), std::vector<std::string>{});
}

struct FaultCase {
  const char* name;
  std::string table;
  std::vector<File> files;
  std::vector<std::string> problems;
};

const FaultCase kFaults[] = {
    {"wrong include", kTable,
     {{"lib/top/sub/bad.h", "#pragma once\n\n#include \"low/a.h\"\n"}},
     {"lib/top/sub/bad.h:3: \"low/a.h\" reaches lib/low, which lib/top/sub may not include (row at line 8 of "
      "rules)"}},
    {"upward include, which also closes a loop", kTable,
     {{"lib/low/up.h", "#include \"mid/m.h\"\n"}},
     {"lib/low/up.h:1: \"mid/m.h\" reaches lib/mid, which lib/low may not include (row at line 6 of rules)",
      "lib/low/up.h:1: loop between folders lib/low -> lib/mid -> lib/low (lib/low/up.h:1 includes "
      "lib/mid/m.h; lib/mid/m.h:1 includes lib/low/a.h)"}},
    // The table allows the way round here: the includes close the loop, and the table is
    // named as allowing it.
    {"loop the table allows", std::string(kTable) + "lib/p: lib/q\nlib/q: lib/r\nlib/r: lib/p\n",
     {{"lib/p/p.h", "#include \"q/q.h\"\n"},
      {"lib/q/q.h", "#include \"r/r.h\"\n"},
      {"lib/r/r.h", "#include \"p/p.h\"\n"}},
     {"lib/p/p.h:1: loop between folders lib/p -> lib/q -> lib/r -> lib/p (lib/p/p.h:1 includes lib/q/q.h; "
      "lib/q/q.h:1 includes lib/r/r.h; lib/r/r.h:1 includes lib/p/p.h)",
      "rules:10: loop between folders lib/p -> lib/q -> lib/r -> lib/p (rules:10 allows lib/q; rules:11 allows "
      "lib/r; rules:12 allows lib/p)"}},
    {"loop in the table alone", std::string(kTable) + "lib/u: lib/v\nlib/v: lib/u\n",
     {},
     {"rules:10: loop between folders lib/u -> lib/v -> lib/u (rules:10 allows lib/v; rules:11 allows lib/u)"}},
    {"include found nowhere", kTable,
     {{"lib/mid/lost.cpp", "#include \"m.h\"\n#include \"mid/gone.h\"\n"}},
     {"lib/mid/lost.cpp:2: \"mid/gone.h\" is found neither beside the file nor under a root"}},
    {"folder without a row", kTable,
     {{"lib/stray/s.h", "#include \"low/a.h\"\n"}, {"lib/stray/t.h", "\n"}},
     {"lib/stray/s.h:1: folder lib/stray has no row in rules"}},
    {"unreadable table lines", std::string(kTable) + "lib/low lib/mid\nlib/mid: @nothing\ncheck gone\n",
     {},
     {"rules: line 10: not a row, group, check or root line: lib/low lib/mid",
      "rules: line 11: a second row for lib/mid: lib/mid: @nothing",
      "rules: line 11: unknown group @nothing: lib/mid: @nothing", "rules: checked tree gone does not exist"}},
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class IncludeFaultTest : public IncludeFixture, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(IncludeFaultTest, EachFaultIsNamedByFileAndLine) {
  IncludeReport report = Check(GetParam().table, GetParam().files);
  EXPECT_EQ(report.problems, GetParam().problems) << Joined(report.problems);
}

std::string CaseName(const ::testing::TestParamInfo<FaultCase>& info) {
  std::string n = info.param.name;
  for (char& c : n)
    if (c == ' ' || c == ',') c = '_';
  return n;
}

INSTANTIATE_TEST_SUITE_P(Faults, IncludeFaultTest, ::testing::ValuesIn(kFaults), CaseName);

// Targets over the fixture table's folders; lib_all has no sources and stands for what it links.
constexpr const char* kTargets = R"(lib_low lib/low Threads::Threads
lib_mid lib/mid lib_low
lib_top lib/top lib_mid
lib_all - lib_low lib_mid lib_top lib_all
lib_top_sub lib/top/sub lib_top lib_mid
tool tool lib_all
test_outside tests/x lib_top
)";

TEST(LinkCheckTest, EachLinkTheTableRefusesIsNamed) {
  const IncludeTable table = IncludeTable::Parse(kTable);
  struct Case {
    const char* name;
    const char* extra;
    std::vector<std::string> problems;
  } cases[] = {
      {"allowed links", "", {}},
      {"wrong link", "lib_sub_bad lib/top/sub lib_low m\n",
       {"lib_sub_bad (lib/top/sub) links lib_low from lib/low, which lib/top/sub may not include (row at line 8 "
        "of rules)"}},
      {"wrong link through an interface target", "lib_low_bad lib/low lib_all\n",
       {"lib_low_bad (lib/low) links lib_all, which brings lib_mid from lib/mid, which lib/low may not include "
        "(row at line 6 of rules)",
        "lib_low_bad (lib/low) links lib_all, which brings lib_top from lib/top, which lib/low may not include "
        "(row at line 6 of rules)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CheckLinks(std::string(kTargets) + c.extra, table, "rules"), c.problems);
  }
}

TEST(IncludeTableTest, ARowGovernsItsFolderAndASubtreeRowTheFoldersBeneath) {
  IncludeTable table = IncludeTable::Parse(kTable);
  ASSERT_TRUE(table.errors().empty());
  struct Case {
    const char* folder;
    const char* row;  // null: no row
  };
  for (Case c : {Case{"lib/low", "lib/low"}, Case{"lib/low/deeper", nullptr}, Case{"lib/top", "lib/top"},
                 Case{"lib/top/sub/deep", "lib/top"}, Case{"lib/topper", nullptr}, Case{"tool", "tool"}}) {
    SCOPED_TRACE(c.folder);
    const IncludeTable::Row* row = table.RowFor(c.folder);
    if (!c.row) {
      EXPECT_EQ(row, nullptr);
    } else {
      ASSERT_NE(row, nullptr);
      EXPECT_EQ(row->folder, c.row);
    }
  }
}

}  // namespace
}  // namespace arbook::arrows
