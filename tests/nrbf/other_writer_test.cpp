// The scan record as another writer of the format lays it out: the generic list of the
// runtime's own library (a system class) holding BookInfo and PageInfo classes of another
// namespace and library, with the objects written after their references, class records
// reused by id and null runs at the ends of the item arrays. It is read by its shape; the
// same bytes with any class, member or type of another shape are still refused.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "nrbf/sample_records.h"
#include "scan/scan_record_codec.h"

namespace arbook::test {
namespace {

using samples::Bytes;
using samples::Cat;
using samples::I32;
using samples::Ref;
using samples::Str;
using samples::Table;

constexpr const char* kAssembly = "Other.Lib, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

std::string SystemList(const std::string& item) {
  return "System.Collections.Generic.List`1[[" + item + ", " + kAssembly + "]]";
}

struct Names {
  std::string bookList = SystemList("Other.Ns.BookInfo");
  std::string pageList = SystemList("Other.Ns.PageInfo");
  std::string book = "Other.Ns.BookInfo";
  std::string page = "Other.Ns.PageInfo";
  std::string bookMember = "book";
  std::string scannedMember = "isScanned";
  std::uint8_t scannedType = 0x01;  // Boolean
};

// Books 1 (pages 1 scanned, 2 not) and 2 (page 1 scanned), as the other writer lays them out.
std::string OtherWritersRecord(const Names& n = {}) {
  enum : std::uint8_t { kSystemClassWithMembersAndTypes = 0x04, kTypeSystemClass = 0x03 };
  using namespace samples;
  const Table t = {
      {"header", Cat({{kHeader}, I32(1), I32(-1), I32(1), I32(0)})},
      {"library", Cat({{kBinaryLibrary}, I32(2), Str(kAssembly)})},
      {"books list", Cat({{kSystemClassWithMembersAndTypes}, I32(1), Str(n.bookList), I32(3), Str("_items"),
                          Str("_size"), Str("_version"), {kTypeClass, kTypePrimitive, kTypePrimitive},
                          Str(n.book + "[]"), I32(2), {kInt32, kInt32}, Ref(3), I32(2), I32(2)})},
      {"books array", Cat({{kBinaryArray}, I32(3), {kShapeSingle}, I32(1), I32(4), {kTypeClass}, Str(n.book), I32(2),
                           Ref(4), Ref(5), {kNullMultiple256, 2}})},
      {"book 1", Cat({{kClassWithMembersAndTypes}, I32(4), Str(n.book), I32(2), Str(n.bookMember), Str("infos"),
                      {kTypePrimitive, kTypeSystemClass}, {kInt32}, Str(n.pageList), I32(2), I32(1), Ref(6)})},
      {"book 2", Cat({{kClassWithId}, I32(5), I32(4), I32(2), Ref(7)})},
      {"pages list 1", Cat({{kSystemClassWithMembersAndTypes}, I32(6), Str(n.pageList), I32(3), Str("_items"),
                            Str("_size"), Str("_version"), {kTypeClass, kTypePrimitive, kTypePrimitive},
                            Str(n.page + "[]"), I32(2), {kInt32, kInt32}, Ref(8), I32(2), I32(2)})},
      {"pages list 2", Cat({{kClassWithId}, I32(7), I32(6), Ref(9), I32(1), I32(1)})},
      {"pages array 1", Cat({{kBinaryArray}, I32(8), {kShapeSingle}, I32(1), I32(4), {kTypeClass}, Str(n.page), I32(2),
                             Ref(10), Ref(11), {kNullMultiple256, 2}})},
      {"pages array 2", Cat({{kBinaryArray}, I32(9), {kShapeSingle}, I32(1), I32(4), {kTypeClass}, Str(n.page), I32(2),
                             Ref(12), {kNullMultiple256, 3}})},
      {"page 1 1", Cat({{kClassWithMembersAndTypes}, I32(10), Str(n.page), I32(2), Str("page"), Str(n.scannedMember),
                        {kTypePrimitive, kTypePrimitive}, {kInt32, n.scannedType}, I32(2), I32(1), {0x01}})},
      {"page 1 2", Cat({{kClassWithId}, I32(11), I32(10), I32(2), {0x00}})},
      {"page 2 1", Cat({{kClassWithId}, I32(12), I32(10), I32(1), {0x01}})},
      {"end", {kMessageEnd}},
  };
  return Join(t);
}

std::string Describe(const std::optional<std::vector<BookInfo>>& books) {
  if (!books) return "(unreadable)";
  std::ostringstream s;
  for (const BookInfo& b : *books) {
    s << b.book << ":[";
    for (size_t i = 0; i < b.infos.size(); ++i) s << (i ? " " : "") << b.infos[i].page << (b.infos[i].isScanned ? "+" : "-");
    s << "] ";
  }
  return s.str();
}

TEST(ScanRecordOfAnotherWriter, IsReadByItsShape) {
  std::string why;
  EXPECT_EQ(Describe(DecodeScanRecord(OtherWritersRecord(), &why)), "1:[1+ 2-] 2:[1+] ") << why;
  // Names without a namespace, nested classes and a list of the writer's own library read too.
  Names plain;
  plain.book = "BookInfo";
  plain.page = "Outer+PageInfo";
  plain.bookList = "Mine.List`1[[BookInfo]]";
  plain.pageList = "List`1[[Outer+PageInfo, Other.Lib]]";
  EXPECT_EQ(Describe(DecodeScanRecord(OtherWritersRecord(plain), &why)), "1:[1+ 2-] 2:[1+] ") << why;
}

TEST(ScanRecordOfAnotherWriter, AnythingOfAnotherShapeIsStillRefused) {
  struct Case {
    const char* what;
    void (*change)(Names&);
    const char* reason;
  } cases[] = {
      // The list's item array names the class first, so that is where the name is refused.
      {"a book class of another name", [](Names& n) { n.book = "Other.Ns.BookInfos"; }, "_items differs"},
      {"a page class of another name", [](Names& n) { n.page = "Other.Ns.Page"; }, "_items differs"},
      {"a book class of another name in a list of books",
       [](Names& n) {
         n.book = "Other.Ns.Book";
         n.bookList = "List`1[[Other.Ns.Book]]";
       },
       "unknown class"},
      {"a list of another generic type", [](Names& n) { n.bookList = "System.Collections.Generic.HashSet`1[[Other.Ns.BookInfo, Other.Lib]]"; }, "unknown class"},
      {"a list type whose name only ends in List", [](Names& n) { n.bookList = "Other.MyList`1[[Other.Ns.BookInfo]]"; }, "unknown class"},
      {"a list of lists", [](Names& n) { n.bookList = "List`1[[List`1[[Other.Ns.BookInfo]]]]"; }, "unknown class"},
      {"a list of pages where the books belong", [](Names& n) { n.bookList = n.pageList; }, "type of"},
      {"a book member of another name", [](Names& n) { n.bookMember = "number"; }, "members of"},
      {"isScanned of another name", [](Names& n) { n.scannedMember = "scanned"; }, "members of"},
      {"isScanned of another type", [](Names& n) { n.scannedType = 0x08; }, "type of"},
  };
  for (const Case& c : cases) {
    Names n;
    c.change(n);
    std::string why;
    const auto books = DecodeScanRecord(OtherWritersRecord(n), &why);
    EXPECT_FALSE(books) << c.what << ": " << Describe(books);
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": wanted \"" << c.reason << "\", got \"" << why << "\"";
  }
}

TEST(ScanRecordOfAnotherWriter, OurWriterKeepsItsOwnNames) {
  const std::string bytes = EncodeScanRecord({{1, {{1, true}}}});
  EXPECT_NE(bytes.find(kScanRecordBookList), std::string::npos);
  EXPECT_NE(bytes.find(kScanRecordLibrary), std::string::npos);
  EXPECT_EQ(bytes.find("System.Collections"), std::string::npos);
}

}  // namespace
}  // namespace arbook::test
