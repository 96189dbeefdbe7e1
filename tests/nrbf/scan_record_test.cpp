// The scan record in the binary format: the writer's bytes against a record written out by
// hand, other layouts of the same graph, files with bytes after the end, broken files, and the
// file on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "nrbf/sample_records.h"
#include "platform/engine/atomic_file.h"
#include "platform/engine/diagnostics.h"
#include "scan/scan_record.h"
#include "scan/scan_record_codec.h"

namespace arbook::test {
namespace {

using samples::Bytes;
using samples::Cat;
using samples::I32;
using samples::Ref;
using samples::Str;
using samples::Table;

// "1:[1+ 2- 3-] 2:[1+]": the books as one comparable line.
std::string Describe(const std::vector<BookInfo>& books) {
  std::ostringstream s;
  for (const BookInfo& b : books) {
    s << b.book << ":[";
    for (size_t i = 0; i < b.infos.size(); ++i) s << (i ? " " : "") << b.infos[i].page << (b.infos[i].isScanned ? "+" : "-");
    s << "] ";
  }
  return s.str();
}

std::string Describe(const std::optional<std::vector<BookInfo>>& books) {
  return books ? Describe(*books) : "(unreadable)";
}

// The record a first run builds: three books of nine pages, page 1 of each recognised.
std::vector<BookInfo> FirstRunRecord() {
  std::vector<BookInfo> books;
  for (int b = 1; b <= 3; ++b) {
    BookInfo book{b, {}};
    for (int p = 1; p <= 9; ++p) book.infos.push_back({p, p == 1});
    books.push_back(book);
  }
  return books;
}

// The label of the row that holds byte offset at, for a readable failure.
std::string RowAt(const Table& table, size_t at) {
  size_t pos = 0;
  for (const samples::Row& r : table) {
    if (at < pos + r.bytes.size()) return r.label + " (byte " + std::to_string(at - pos) + " of the row)";
    pos += r.bytes.size();
  }
  return "past the end of the table";
}

TEST(ScanRecordBytes, WriterGivesTheRecordWrittenOutByHand) {
  Table table = samples::SmallRecordTable();
  std::string expected = samples::Join(table);
  std::string written = EncodeScanRecord(samples::SmallRecordBooks());
  size_t at = 0;
  while (at < expected.size() && at < written.size() && expected[at] == written[at]) ++at;
  EXPECT_EQ(written.size(), expected.size());
  if (at < expected.size() || at < written.size()) ADD_FAILURE() << "first difference in " << RowAt(table, at);
}

// An item array has as many slots as a list filled one item at a time has room for (4, then
// doubling); the empty slots after the last item are one null, a short run or a long run.
TEST(ScanRecordBytes, ItemArraysEndInTheNullRunsOfTheirSpareSlots) {
  struct Case {
    int pages;
    Bytes tail;  // after the reference to the last page, before the first page's record
  };
  const Case cases[] = {
      {1, {samples::kNullMultiple256, 3}},
      {3, {samples::kObjectNull}},
      {4, {}},
      {5, {samples::kNullMultiple256, 3}},
      {257, {samples::kNullMultiple256, 255}},
      {256 + 2, {samples::kNullMultiple256, 254}},
      {513, Cat({{samples::kNullMultiple}, I32(511)})},
  };
  for (const Case& c : cases) {
    BookInfo book{1, {}};
    for (int p = 1; p <= c.pages; ++p) book.infos.push_back({p, false});
    std::string bytes = EncodeScanRecord({book});
    // Ids: 1 the list, 2 the library, 3 its array, 4 the book, 5 its page list, 6 that list's
    // array, 7 onwards the pages.
    Bytes want = Cat({Ref(6 + c.pages), c.tail, {samples::kClassWithMembersAndTypes}, I32(7)});
    std::string wanted(want.begin(), want.end());
    EXPECT_NE(bytes.find(wanted), std::string::npos) << c.pages << " pages";
    EXPECT_EQ(Describe(DecodeScanRecord(bytes)), Describe(std::vector<BookInfo>{book})) << c.pages << " pages";
  }
}

TEST(ScanRecordBytes, RecordsReadBackAsWritten) {
  BookInfo big{2, {}};
  for (int p = 1; p <= 600; ++p) big.infos.push_back({p, p % 3 == 0});
  const std::vector<BookInfo> records[] = {
      FirstRunRecord(),
      {},
      {{1, {}}},
      {{-5, {{-1, true}, {0, false}, {2147483647, true}}}, {2147483647, {{-2147483647 - 1, false}}}},
      {big, {3, {{1, true}}}},
  };
  for (const std::vector<BookInfo>& books : records) {
    EXPECT_EQ(Describe(DecodeScanRecord(EncodeScanRecord(books))), Describe(books));
  }
}

TEST(ScanRecordBytes, InlineObjectsAndOtherLayoutsReadBack) {
  std::string why;
  auto books = DecodeScanRecord(samples::Join(samples::InlineFormTable()), &why);
  EXPECT_EQ(Describe(books), Describe(samples::InlineFormBooks())) << why;
}

// A record written over a longer one without truncating, or followed by any bytes at all,
// reads as the record: reading stops at the end record.
TEST(ScanRecordBytes, BytesAfterTheEndRecordAreNotRead) {
  std::string small = EncodeScanRecord(samples::SmallRecordBooks());
  std::string longer = EncodeScanRecord(FirstRunRecord());
  ASSERT_GT(longer.size(), small.size());
  const std::string files[] = {
      small + longer.substr(small.size()),
      small + longer,
      small + std::string(5000, '\xFF'),
      small + std::string(1, '\0'),
  };
  for (const std::string& file : files) {
    EXPECT_EQ(Describe(DecodeScanRecord(file)), Describe(samples::SmallRecordBooks()));
  }
}

// A copy of the hand-written record with one field replaced.
std::string WithRow(Table table, const std::string& label, const Bytes& bytes) {
  bool found = false;
  for (samples::Row& r : table) {
    if (r.label == label) {
      r.bytes = bytes;
      found = true;
    }
  }
  EXPECT_TRUE(found) << "no row " << label;
  return samples::Join(table);
}

TEST(ScanRecordBytes, BrokenRecordsAreUnreadableForTheRightReason) {
  struct Case {
    const char* row;
    Bytes replacement;
    const char* reason;
  };
  using namespace samples;
  const Case cases[] = {
      {"header kind", {kBinaryLibrary}, "no stream header"},
      {"header major version", I32(2), "version"},
      {"header root id", I32(50), "root object is missing"},
      {"header root id", I32(4), "another type"},  // a book as the root
      {"library id", I32(7), "unknown library"},
      {"id1 library id", I32(99), "unknown library"},
      {"id1 name", Str("Arbook.Records.Other"), "unknown class"},
      {"id4 name", Str("System.Collections.Hashtable"), "unknown class"},
      {"id13 member names", Cat({Str("page"), Str("scanned")}), "members of"},
      {"id13 member names", Cat({Str("page"), Str("page")}), "members of"},
      {"id13 isScanned primitive", {9}, "type of"},         // Int64 where the class has Boolean
      // infos as a system class: a list of the runtime's own library is a list of pages to the
      // reader, so the library id after its name is taken for the record's own and the values
      // that follow are out of step.
      {"id4 binary types", {kTypePrimitive, 3}, "not given"},
      {"id4 infos class", Cat({Str("System.Collections.Hashtable"), I32(2)}), "type of"},
      {"id4 infos class", Cat({Str(kBookList), I32(2)}), "type of"},
      {"id1 member count", I32(-1), "member count"},
      {"id1 member count", I32(0x7FFFFFFF), "member count"},
      {"id3 element 3", Ref(77), "missing object"},
      {"id3 element 1", Ref(4), "used twice"},    // two books are one object
      {"id3 element 0", Ref(1), "another type"},  // the list holds itself
      {"id10 element 2", Ref(7), "another type"},
      {"id3 element 1", Cat({{0x06}, I32(40), Str("a book")}), "another type"},
      {"id1 _size", I32(5), "size out of range"},
      {"id1 _size", I32(-1), "size out of range"},
      {"id3 element class", Cat({Str(kPage), I32(2)}), "item array of another type"},
      {"id3 rank", I32(2), "shape"},
      {"id3 shape", {2}, "shape"},
      {"id3 length", I32(0x7FFFFFFF), "limit"},
      {"id3 length", I32(-1), "negative"},
      {"id11 null run", {kNullMultiple256, 4}, "past the array's end"},
      {"id11 null run", Cat({{kNullMultiple}, I32(0x7FFFFFFF)}), "past the array's end"},
      {"id11 null run", Cat({{kNullMultiple}, I32(-3)}), "empty null run"},
      {"id11 null run", {kNullMultiple256, 0}, "empty null run"},
      {"id1 _items", {kNullMultiple256, 2}, "outside an array"},
      {"id1 _items", {kObjectNull}, "object is missing"},
      {"id5 kind", {21}, "kind 21"},  // MethodCall
      {"id5 kind", {8}, "kind 8"},    // MemberPrimitiveTyped
      {"id5 kind", {kMessageEnd}, "missing object"},  // ends before books 2 and 3
      {"id3 element 2", {kMessageEnd}, "kind 11"},
      {"id5 metadata id", I32(3), "not given"},  // an array describes no class
      {"id5 metadata id", I32(5), "not given"},
      {"id5 object id", I32(4), "used twice"},
      {"id1 name", {0xFF, 0xFF, 0xFF, 0xFF, 0x07}, "longer than the file"},
      {"id1 name", {0x80, 0x80, 0x80, 0x80, 0x80, 0x01}, "out of range"},
      {"id1 name", {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, "out of range"},
      {"end kind", {}, "cut short"},
  };
  for (const Case& c : cases) {
    std::string why;
    auto books = DecodeScanRecord(WithRow(SmallRecordTable(), c.row, c.replacement), &why);
    EXPECT_FALSE(books) << c.row << ": " << Describe(books);
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.row << ": wanted \"" << c.reason << "\", got \"" << why << "\"";
  }
}

TEST(ScanRecordBytes, ShortAndDeeplyNestedStreamsAreUnreadable) {
  std::string header = samples::Join({{"header", Cat({{0x00}, I32(1), I32(-1), I32(1), I32(0)})}});
  // Object arrays each holding the next one, deeper than any scan record nests.
  std::string nested = header;
  for (int i = 0; i < 1000; ++i) nested += samples::Join({{"array", Cat({{samples::kArraySingleObject}, I32(i + 1), I32(1)})}});
  const std::pair<std::string, const char*> cases[] = {
      {"", "cut short"},
      {header.substr(0, 7), "cut short"},
      {header, "cut short"},
      {header + "\x0B", "root object is missing"},
      {nested, "nested too deep"},
  };
  for (const auto& [bytes, reason] : cases) {
    std::string why;
    EXPECT_FALSE(DecodeScanRecord(bytes, &why));
    EXPECT_NE(why.find(reason), std::string::npos) << "wanted \"" << reason << "\", got \"" << why << "\"";
  }
}

class ScanRecordFile : public ::testing::Test {
 protected:
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("arbook-scan-record-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                               "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::string path = (dir / "Data" / "scanInfo").string();
  std::vector<std::string> reports;

  void SetUp() override {
    std::filesystem::remove_all(dir);
    Diagnostics::SetSink([this](const std::string& line) { reports.push_back(line); });
  }
  void TearDown() override {
    Diagnostics::SetSink(nullptr);
    std::filesystem::remove_all(dir);
  }
  void Put(const std::string& bytes) {
    std::filesystem::create_directories(dir / "Data");
    std::ofstream(path, std::ios::binary) << bytes;
  }
  std::string Contents() {
    std::string s;
    ReadWholeFile(path, s);
    return s;
  }
};

TEST_F(ScanRecordFile, WrittenRecordReadsBackAndReplacesALongerFileWhole) {
  Put(std::string(10000, 'x'));
  ASSERT_TRUE(WriteScanRecord(path, FirstRunRecord()));
  EXPECT_EQ(Contents(), EncodeScanRecord(FirstRunRecord()));
  EXPECT_EQ(Describe(ReadScanRecord(path)), Describe(FirstRunRecord()));
  // Nothing but the record is left in the folder: the temporary file was renamed into place.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "Data"), {}), 1);
  EXPECT_TRUE(reports.empty());
}

TEST_F(ScanRecordFile, WritingMakesTheMissingFolder) {
  ASSERT_TRUE(WriteScanRecord(path, samples::SmallRecordBooks()));
  EXPECT_EQ(Describe(ReadScanRecord(path)), Describe(samples::SmallRecordBooks()));
}

TEST_F(ScanRecordFile, MissingFileIsNothingAndNoTrouble) {
  EXPECT_FALSE(ReadScanRecord(path));
  EXPECT_TRUE(reports.empty());
}

TEST_F(ScanRecordFile, UnreadableFilesAreNothingAndReported) {
  std::string record = EncodeScanRecord(FirstRunRecord());
  const std::string files[] = {
      "",
      "not a record",
      record.substr(0, record.size() - 1),
      record + std::string(kMaxScanRecordBytes, '\0'),  // a record, but far too long a file
  };
  for (const std::string& bytes : files) {
    reports.clear();
    Put(bytes);
    EXPECT_FALSE(ReadScanRecord(path)) << bytes.size() << " bytes";
    ASSERT_EQ(reports.size(), 1u) << bytes.size() << " bytes";
    EXPECT_NE(reports[0].find(path), std::string::npos);
  }
}

TEST_F(ScanRecordFile, AWriteThatCannotBeDoneIsFalseAndReported) {
  // A plain file where the folder should be.
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "Data") << "in the way";
  EXPECT_FALSE(WriteScanRecord(path, FirstRunRecord()));
  EXPECT_EQ(reports.size(), 1u);
  EXPECT_FALSE(ReadScanRecord(path));
}

}  // namespace
}  // namespace arbook::test
