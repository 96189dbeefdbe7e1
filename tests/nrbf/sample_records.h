#pragma once
// Scan record files written out by hand from the published format, record by record, one
// row per field, so that a test can compare the writer's bytes with them, and mutate one
// named field to make a broken file. The names are spelt out here on purpose: a change to a
// name the files carry must break these tests.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/book_info.h"

namespace arbook::samples {

using Bytes = std::vector<std::uint8_t>;

struct Row {
  std::string label;  // unique within its table
  Bytes bytes;
};
using Table = std::vector<Row>;

inline Bytes I32(std::int32_t v) {
  auto u = static_cast<std::uint32_t>(v);
  return {std::uint8_t(u), std::uint8_t(u >> 8), std::uint8_t(u >> 16), std::uint8_t(u >> 24)};
}
// LengthPrefixedString; every name here is shorter than 128 bytes, so one length byte.
inline Bytes Str(std::string_view s) {
  Bytes b{std::uint8_t(s.size())};
  b.insert(b.end(), s.begin(), s.end());
  return b;
}
inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}
// MemberReference (9) to an object id.
inline Bytes Ref(std::int32_t id) { return Cat({{0x09}, I32(id)}); }

inline std::string Join(const Table& t) {
  std::string s;
  for (const Row& r : t) s.append(r.bytes.begin(), r.bytes.end());
  return s;
}

inline constexpr const char* kLib = "Arbook.Records";
inline constexpr const char* kBookList = "Arbook.Records.List`1[[Arbook.Records.BookInfo, Arbook.Records]]";
inline constexpr const char* kPageList = "Arbook.Records.List`1[[Arbook.Records.PageInfo, Arbook.Records]]";
inline constexpr const char* kBook = "Arbook.Records.BookInfo";
inline constexpr const char* kPage = "Arbook.Records.PageInfo";

// Record kinds and type codes of the format.
enum : std::uint8_t {
  kHeader = 0x00, kClassWithId = 0x01, kClassWithMembers = 0x03, kClassWithMembersAndTypes = 0x05,
  kBinaryArray = 0x07, kObjectNull = 0x0A, kMessageEnd = 0x0B, kBinaryLibrary = 0x0C,
  kNullMultiple256 = 0x0D, kNullMultiple = 0x0E, kArraySingleObject = 0x10,
  kTypePrimitive = 0x00, kTypeClass = 0x04, kInt32 = 0x08, kBoolean = 0x01, kShapeSingle = 0x00,
};

// Three books, with three pages, one page and none: lists of 3, 3, 1 and 0 items, so item
// arrays of 4, 4, 4 and 0 slots with one, one and three nulls at their ends.
inline std::vector<BookInfo> SmallRecordBooks() {
  return {{1, {{1, true}, {2, false}, {3, false}}}, {2, {{1, true}}}, {3, {}}};
}

// The bytes the writer must give for SmallRecordBooks(): objects in breadth-first order from
// the root, ids in order of first mention, the library drawing id 2 from the same counter.
inline Table SmallRecordTable() {
  return {
      // SerializationHeaderRecord
      {"header kind", {kHeader}},
      {"header root id", I32(1)},
      {"header header id", I32(-1)},
      {"header major version", I32(1)},
      {"header minor version", I32(0)},
      // BinaryLibrary 2
      {"library kind", {kBinaryLibrary}},
      {"library id", I32(2)},
      {"library name", Str(kLib)},
      // ClassWithMembersAndTypes 1: the list of books (3 books)
      {"id1 kind", {kClassWithMembersAndTypes}},
      {"id1 object id", I32(1)},
      {"id1 name", Str(kBookList)},
      {"id1 member count", I32(3)},
      {"id1 member names", Cat({Str("_items"), Str("_size"), Str("_version")})},
      {"id1 binary types", {kTypeClass, kTypePrimitive, kTypePrimitive}},
      {"id1 _items class", Cat({Str("Arbook.Records.BookInfo[]"), I32(2)})},
      {"id1 _size primitive", {kInt32}},
      {"id1 _version primitive", {kInt32}},
      {"id1 library id", I32(2)},
      {"id1 _items", Ref(3)},
      {"id1 _size", I32(3)},
      {"id1 _version", I32(0)},
      // BinaryArray 3: the book list's items, 4 slots
      {"id3 kind", {kBinaryArray}},
      {"id3 object id", I32(3)},
      {"id3 shape", {kShapeSingle}},
      {"id3 rank", I32(1)},
      {"id3 length", I32(4)},
      {"id3 element type", {kTypeClass}},
      {"id3 element class", Cat({Str(kBook), I32(2)})},
      {"id3 element 0", Ref(4)},
      {"id3 element 1", Ref(5)},
      {"id3 element 2", Ref(6)},
      {"id3 element 3", {kObjectNull}},
      // ClassWithMembersAndTypes 4: book 1
      {"id4 kind", {kClassWithMembersAndTypes}},
      {"id4 object id", I32(4)},
      {"id4 name", Str(kBook)},
      {"id4 member count", I32(2)},
      {"id4 member names", Cat({Str("book"), Str("infos")})},
      {"id4 binary types", {kTypePrimitive, kTypeClass}},
      {"id4 book primitive", {kInt32}},
      {"id4 infos class", Cat({Str(kPageList), I32(2)})},
      {"id4 library id", I32(2)},
      {"id4 book", I32(1)},
      {"id4 infos", Ref(7)},
      // ClassWithId 5: book 2, described by object 4
      {"id5 kind", {kClassWithId}},
      {"id5 object id", I32(5)},
      {"id5 metadata id", I32(4)},
      {"id5 book", I32(2)},
      {"id5 infos", Ref(8)},
      // ClassWithId 6: book 3
      {"id6 kind", {kClassWithId}},
      {"id6 object id", I32(6)},
      {"id6 metadata id", I32(4)},
      {"id6 book", I32(3)},
      {"id6 infos", Ref(9)},
      // ClassWithMembersAndTypes 7: book 1's list of pages (3 pages)
      {"id7 kind", {kClassWithMembersAndTypes}},
      {"id7 object id", I32(7)},
      {"id7 name", Str(kPageList)},
      {"id7 member count", I32(3)},
      {"id7 member names", Cat({Str("_items"), Str("_size"), Str("_version")})},
      {"id7 binary types", {kTypeClass, kTypePrimitive, kTypePrimitive}},
      {"id7 _items class", Cat({Str("Arbook.Records.PageInfo[]"), I32(2)})},
      {"id7 _size primitive", {kInt32}},
      {"id7 _version primitive", {kInt32}},
      {"id7 library id", I32(2)},
      {"id7 _items", Ref(10)},
      {"id7 _size", I32(3)},
      {"id7 _version", I32(0)},
      // ClassWithId 8: book 2's list of pages (1 page)
      {"id8 kind", {kClassWithId}},
      {"id8 object id", I32(8)},
      {"id8 metadata id", I32(7)},
      {"id8 _items", Ref(11)},
      {"id8 _size", I32(1)},
      {"id8 _version", I32(0)},
      // ClassWithId 9: book 3's list of pages (none)
      {"id9 kind", {kClassWithId}},
      {"id9 object id", I32(9)},
      {"id9 metadata id", I32(7)},
      {"id9 _items", Ref(12)},
      {"id9 _size", I32(0)},
      {"id9 _version", I32(0)},
      // BinaryArray 10: book 1's pages, 4 slots
      {"id10 kind", {kBinaryArray}},
      {"id10 object id", I32(10)},
      {"id10 shape", {kShapeSingle}},
      {"id10 rank", I32(1)},
      {"id10 length", I32(4)},
      {"id10 element type", {kTypeClass}},
      {"id10 element class", Cat({Str(kPage), I32(2)})},
      {"id10 element 0", Ref(13)},
      {"id10 element 1", Ref(14)},
      {"id10 element 2", Ref(15)},
      {"id10 element 3", {kObjectNull}},
      // BinaryArray 11: book 2's pages, 4 slots, the last three empty
      {"id11 kind", {kBinaryArray}},
      {"id11 object id", I32(11)},
      {"id11 shape", {kShapeSingle}},
      {"id11 rank", I32(1)},
      {"id11 length", I32(4)},
      {"id11 element type", {kTypeClass}},
      {"id11 element class", Cat({Str(kPage), I32(2)})},
      {"id11 element 0", Ref(16)},
      {"id11 null run", {kNullMultiple256, 3}},
      // BinaryArray 12: book 3's pages, the empty array of an empty list
      {"id12 kind", {kBinaryArray}},
      {"id12 object id", I32(12)},
      {"id12 shape", {kShapeSingle}},
      {"id12 rank", I32(1)},
      {"id12 length", I32(0)},
      {"id12 element type", {kTypeClass}},
      {"id12 element class", Cat({Str(kPage), I32(2)})},
      // ClassWithMembersAndTypes 13: book 1 page 1
      {"id13 kind", {kClassWithMembersAndTypes}},
      {"id13 object id", I32(13)},
      {"id13 name", Str(kPage)},
      {"id13 member count", I32(2)},
      {"id13 member names", Cat({Str("page"), Str("isScanned")})},
      {"id13 binary types", {kTypePrimitive, kTypePrimitive}},
      {"id13 page primitive", {kInt32}},
      {"id13 isScanned primitive", {kBoolean}},
      {"id13 library id", I32(2)},
      {"id13 page", I32(1)},
      {"id13 isScanned", {1}},
      // ClassWithId 14 to 16: book 1 pages 2 and 3, book 2 page 1
      {"id14 kind", {kClassWithId}},
      {"id14 object id", I32(14)},
      {"id14 metadata id", I32(13)},
      {"id14 page", I32(2)},
      {"id14 isScanned", {0}},
      {"id15 kind", {kClassWithId}},
      {"id15 object id", I32(15)},
      {"id15 metadata id", I32(13)},
      {"id15 page", I32(3)},
      {"id15 isScanned", {0}},
      {"id16 kind", {kClassWithId}},
      {"id16 object id", I32(16)},
      {"id16 metadata id", I32(13)},
      {"id16 page", I32(1)},
      {"id16 isScanned", {1}},
      // MessageEnd
      {"end kind", {kMessageEnd}},
  };
}

// What InlineFormTable() reads as.
inline std::vector<BookInfo> InlineFormBooks() { return {{1, {{1, true}, {2, false}}}, {2, {{9, true}}}}; }

// The same kind of record as another writer may lay it out: objects written inline where a
// member or an element is expected, a class record without member types whose members come
// in another order, an object array for the items, a long null run, a library record in the
// middle of an array, a forward reference to an object at the top level, and bytes after the
// end record.
inline Table InlineFormTable() {
  return {
      {"header", Cat({{kHeader}, I32(1), I32(-1), I32(1), I32(0)})},
      {"library 2", Cat({{kBinaryLibrary}, I32(2), Str(kLib)})},
      // ClassWithMembersAndTypes 1: the list of books (2 books)
      {"id1 head", Cat({{kClassWithMembersAndTypes}, I32(1), Str(kBookList), I32(3),
                        Str("_items"), Str("_size"), Str("_version"),
                        {kTypeClass, kTypePrimitive, kTypePrimitive},
                        Str("Arbook.Records.BookInfo[]"), I32(2), {kInt32}, {kInt32}, I32(2)})},
      // _items: BinaryArray 3 inline, 3 slots
      {"id3 head", Cat({{kBinaryArray}, I32(3), {kShapeSingle}, I32(1), I32(3), {kTypeClass}, Str(kBook), I32(2)})},
      // element 0: ClassWithMembersAndTypes 4 inline, book 1
      {"id4 head", Cat({{kClassWithMembersAndTypes}, I32(4), Str(kBook), I32(2), Str("book"), Str("infos"),
                        {kTypePrimitive, kTypeClass}, {kInt32}, Str(kPageList), I32(2), I32(2)})},
      {"id4 book", I32(1)},
      // infos: ClassWithMembers 5 inline, members in another order, no types
      {"id5 head", Cat({{kClassWithMembers}, I32(5), Str(kPageList), I32(3), Str("_size"), Str("_items"),
                        Str("_version"), I32(2)})},
      {"id5 _size", I32(2)},
      // _items: ArraySingleObject 6 inline, 4 slots
      {"id6 head", Cat({{kArraySingleObject}, I32(6), I32(4)})},
      // element 0: ClassWithMembersAndTypes 7 inline, members in another order: isScanned, page
      {"id7 head", Cat({{kClassWithMembersAndTypes}, I32(7), Str(kPage), I32(2), Str("isScanned"), Str("page"),
                        {kTypePrimitive, kTypePrimitive}, {kBoolean}, {kInt32}, I32(2)})},
      {"id7 values", Cat({{1}, I32(1)})},
      // element 1: ClassWithId 8 inline, described by 7
      {"id8", Cat({{kClassWithId}, I32(8), I32(7), {0}, I32(2)})},
      // elements 2 and 3: ObjectNullMultiple
      {"id6 null run", Cat({{kNullMultiple}, I32(2)})},
      {"id5 _version", I32(5)},
      // element 1 of 3: a library record first, then ClassWithId 10 inline, book 2
      {"library 9", Cat({{kBinaryLibrary}, I32(9), Str("Another.Library")})},
      {"id10", Cat({{kClassWithId}, I32(10), I32(4), I32(2)})},
      {"id10 infos", Ref(11)},
      // element 2 of 3: ObjectNull
      {"id3 null", {kObjectNull}},
      {"id1 _size", I32(2)},
      {"id1 _version", I32(7)},
      // ClassWithId 11 at the top level: book 2's pages, described by 5 (_size, _items, _version)
      {"id11", Cat({{kClassWithId}, I32(11), I32(5), I32(1), Ref(12), I32(0)})},
      {"id12", Cat({{kBinaryArray}, I32(12), {kShapeSingle}, I32(1), I32(1), {kTypeClass}, Str(kPage), I32(2), Ref(13)})},
      {"id13", Cat({{kClassWithId}, I32(13), I32(7), {1}, I32(9)})},
      {"end", {kMessageEnd}},
      {"trailing bytes", Cat({Str("left over from a longer file"), {kClassWithId, 0xFF, 0xFF}})},
  };
}

}  // namespace arbook::samples
