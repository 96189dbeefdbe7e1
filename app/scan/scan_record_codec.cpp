#include "scan/scan_record_codec.h"

#include <algorithm>
#include <bit>
#include <set>

#include "platform/services/nrbf_reader.h"
#include "platform/services/nrbf_writer.h"

namespace arbook {

namespace {

using nrbf::BinaryType;
using nrbf::ClassDef;
using nrbf::Graph;
using nrbf::Node;
using nrbf::PrimitiveType;
using nrbf::TypeRef;
using nrbf::Value;

// Member positions, in the order the classes declare them.
enum ListMember { kItems = 0, kSize = 1, kVersion = 2 };
enum BookMember { kBook = 0, kInfos = 1 };
enum PageMember { kPage = 0, kIsScanned = 1 };

// Both lists have the same three members and differ only in the names of the list and its item, so
// the ListMember positions serve either one.
ClassDef ListOf(const char* listName, const char* itemName) {
  return {listName,
          kScanRecordLibrary,
          {{"_items", TypeRef::Class(std::string(itemName) + "[]", kScanRecordLibrary)},
           {"_size", TypeRef::Primitive(PrimitiveType::Int32)},
           {"_version", TypeRef::Primitive(PrimitiveType::Int32)}}};
}

// These indexes follow the order of the initializer in ScanRecordSchema; reordering the classes
// there without changing them would pair nodes with the wrong class.
const ClassDef& BookListDef() { return ScanRecordSchema().classes()[0]; }
const ClassDef& BookInfoDef() { return ScanRecordSchema().classes()[1]; }
const ClassDef& PageListDef() { return ScanRecordSchema().classes()[2]; }
const ClassDef& PageInfoDef() { return ScanRecordSchema().classes()[3]; }

// The item array's length of a list filled one item at a time: empty, then four, then
// doubling, as the generic list grows.
size_t Capacity(size_t count) { return count == 0 ? 0 : std::max<size_t>(4, std::bit_ceil(count)); }

// Serves for one Build only, since the graph is moved out at the end. Keys count up from 1 in the
// order nodes are added.
class GraphBuilder {
 public:
  Graph Build(const std::vector<BookInfo>& books) {
    std::vector<Value> items;
    for (const BookInfo& b : books) {
      std::vector<Value> pages;
      for (const PageInfo& p : b.infos) {
        pages.push_back(Add(Class(PageInfoDef(), {Value::Int(p.page), Value::Bool(p.isScanned)})));
      }
      Value pageList = List(PageListDef(), kScanRecordPageInfo, std::move(pages));
      items.push_back(Add(Class(BookInfoDef(), {Value::Int(b.book), pageList})));
    }
    // The book list is added last, so it has the highest key. One book with one page gives page 1,
    // page array 2, page list 3, book 4, book array 5 and book list 6, and the root is 6.
    graph_.rootId = List(BookListDef(), kScanRecordBookInfo, std::move(items)).number;
    return std::move(graph_);
  }

 private:
  static Node Class(const ClassDef& cls, std::vector<Value> members) {
    Node n;
    n.kind = Node::Kind::Class;
    n.cls = &cls;
    n.members = std::move(members);
    return n;
  }

  Value Add(Node node) {
    std::int32_t key = nextKey_++;
    graph_.nodes.emplace(key, std::move(node));
    return Value::Ref(key);
  }

  // Adds two nodes, the item array and then the list object that refers to it, and returns the
  // reference to the list.
  Value List(const ClassDef& listDef, const char* itemName, std::vector<Value> items) {
    // Counted before the items are moved and padded, because _size holds the real number of items
    // and not the array's length.
    auto size = static_cast<std::int32_t>(items.size());
    Node array;
    array.kind = Node::Kind::Array;
    array.elementType = TypeRef::Class(itemName, kScanRecordLibrary);
    array.elements = std::move(items);
    // Three items give an array of 4 with one null at the end; five give 8 with three nulls.
    array.elements.resize(Capacity(array.elements.size()), Value::Null());
    Value arrayRef = Add(std::move(array));
    return Add(Class(listDef, {arrayRef, Value::Int(size), Value::Int(0)}));
  }

  Graph graph_;
  std::int32_t nextKey_ = 1;
};

// Walks the graph from the root as a tree of the record's classes.
class GraphReader {
 public:
  explicit GraphReader(const Graph& graph) : graph_(graph) {}

  // Stops at the first fault and returns nothing, so a partly read list never reaches the caller;
  // error then holds the reason.
  std::optional<std::vector<BookInfo>> Books() {
    std::vector<const Node*> items;
    // The root goes through the same checks as an inner list, so a root of another class is
    // refused.
    if (!Items(Value::Ref(graph_.rootId), BookListDef(), BookInfoDef(), items)) return std::nullopt;
    std::vector<BookInfo> books;
    books.reserve(items.size());
    for (const Node* b : items) {
      BookInfo book;
      std::vector<const Node*> pages;
      if (!Int(b->members[kBook], book.book)) return std::nullopt;
      if (!Items(b->members[kInfos], PageListDef(), PageInfoDef(), pages)) return std::nullopt;
      book.infos.reserve(pages.size());
      for (const Node* p : pages) {
        PageInfo page;
        const Value& scanned = p->members[kIsScanned];
        if (!Int(p->members[kPage], page.page)) return std::nullopt;
        if (scanned.kind != Value::Kind::Boolean) {
          Fail("isScanned is not a boolean");
          return std::nullopt;
        }
        page.isScanned = scanned.number != 0;
        book.infos.push_back(page);
      }
      books.push_back(std::move(book));
    }
    return books;
  }

  std::string error;

 private:
  // Keeps only the first message, the one nearest the cause, and returns false so that a caller
  // can report and leave in one statement.
  bool Fail(std::string text) {
    if (error.empty()) error = std::move(text);
    return false;
  }

  bool Int(const Value& v, int& out) {
    if (v.kind != Value::Kind::Int32) return Fail("a number is missing");
    out = v.number;
    return true;
  }

  // The node a value refers to, of the wanted kind and class; every node is taken at most
  // once, so the record is a tree whatever the references say (no sharing, no cycles).
  const Node* Take(const Value& v, Node::Kind kind, const ClassDef* cls) {
    const Node* node = v.kind == Value::Kind::Object ? graph_.Find(v.number) : nullptr;
    if (!node) {
      Fail("an object is missing");
      return nullptr;
    }
    // Classes are compared by address, so cls must come from ScanRecordSchema. Arrays are asked
    // for with a null cls and have their element type checked in Items.
    if (node->kind != kind || node->cls != cls) {
      Fail("an object of another type");
      return nullptr;
    }
    // The set lasts for the whole walk, so a page shared by two different books is refused just
    // like one listed twice in the same book.
    if (!taken_.insert(v.number).second) {
      Fail("an object used twice");
      return nullptr;
    }
    return node;
  }

  bool Items(const Value& listRef, const ClassDef& listDef, const ClassDef& itemDef,
             std::vector<const Node*>& out) {
    const Node* list = Take(listRef, Node::Kind::Class, &listDef);
    if (!list) return false;
    const Node* array = Take(list->members[kItems], Node::Kind::Array, nullptr);
    if (!array) return false;
    const TypeRef& element = array->elementType;
    bool fits = element == TypeRef::Object() ||
                ScanRecordSchema().TypeMatches(element, TypeRef::Class(itemDef.name, itemDef.library));
    if (!fits) return Fail("an item array of another type");
    int size = 0;
    if (!Int(list->members[kSize], size)) return false;
    if (size < 0 || static_cast<size_t>(size) > array->elements.size()) return Fail("a list size out of range");
    for (int i = 0; i < size; ++i) {
      const Node* item = Take(array->elements[static_cast<size_t>(i)], Node::Kind::Class, &itemDef);
      if (!item) return false;
      out.push_back(item);
    }
    return true;
  }

  // Held by reference, and the collected node pointers point into it, so the graph must outlive
  // the reader.
  const Graph& graph_;
  std::set<std::int32_t> taken_;
};

}  // namespace

namespace {

// "Other.Ns.Outer+BookInfo" -> "BookInfo".
std::string_view SimpleName(std::string_view full) {
  const std::size_t cut = full.find_last_of(".+");
  return cut == std::string_view::npos ? full : full.substr(cut + 1);
}

bool IsPlainTypeName(std::string_view name) {
  return !name.empty() && name.find_first_of("[]`, ") == std::string_view::npos;
}

// The item type of a one-argument generic list, as writers name it: "Ns.List`1[[Item.Name,
// Library, Version=...]]" (the library part optional) -> "Item.Name"; empty for anything else.
std::string_view ListItemName(std::string_view name) {
  constexpr std::string_view open = "List`1[[", close = "]]";
  const std::size_t at = name.find(open);
  if (at == std::string_view::npos) return {};
  // A namespace before the list's own name, or none.
  if (at > 0 && (name[at - 1] != '.' || !IsPlainTypeName(name.substr(0, at - 1)))) return {};
  if (name.size() < at + open.size() + close.size() || name.substr(name.size() - close.size()) != close) return {};
  std::string_view inner = name.substr(at + open.size(), name.size() - close.size() - at - open.size());
  if (inner.find_first_of("[]") != std::string_view::npos) return {};
  std::string_view item = inner.substr(0, inner.find(','));
  return IsPlainTypeName(item) ? item : std::string_view{};
}

// The record's class a written class name stands for, by shape: a class whose simple name is
// BookInfo or PageInfo, or a generic list of one of them, whatever the namespace and library.
// The members and their types are checked against the record's classes by the reader.
const ClassDef* ClassOfName(std::string_view name) {
  const auto& c = ScanRecordSchema().classes();
  if (IsPlainTypeName(name)) {
    if (SimpleName(name) == "BookInfo") return &c[1];
    if (SimpleName(name) == "PageInfo") return &c[3];
    return nullptr;
  }
  const std::string_view item = ListItemName(name);
  if (item.empty()) return nullptr;
  if (SimpleName(item) == "BookInfo") return &c[0];
  if (SimpleName(item) == "PageInfo") return &c[2];
  return nullptr;
}

// What a class-typed member or an array's elements name: one of the record's classes, or an
// array of one ("Ns.BookInfo[]").
struct ClassRole {
  const ClassDef* cls = nullptr;
  bool array = false;
  bool operator==(const ClassRole&) const = default;
};

ClassRole RoleOfName(std::string_view name) {
  if (name.size() > 2 && name.substr(name.size() - 2) == "[]") return {ClassOfName(name.substr(0, name.size() - 2)), true};
  return {ClassOfName(name), false};
}

bool ScanRecordTypeMatches(const TypeRef& written, const TypeRef& declared) {
  if (declared.binary != BinaryType::Class) return written == declared;
  // A generic list of a writer's own class is a system class to some writers and a class of
  // the writer's library to others.
  if (written.binary != BinaryType::Class && written.binary != BinaryType::SystemClass) return false;
  const ClassRole want = RoleOfName(declared.className), got = RoleOfName(written.className);
  return want.cls != nullptr && want == got;
}

}  // namespace

const nrbf::Schema& ScanRecordSchema() {
  static const nrbf::Schema schema({
      ListOf(kScanRecordBookList, kScanRecordBookInfo),
      {kScanRecordBookInfo,
       kScanRecordLibrary,
       {{"book", TypeRef::Primitive(PrimitiveType::Int32)},
        {"infos", TypeRef::Class(kScanRecordPageList, kScanRecordLibrary)}}},
      ListOf(kScanRecordPageList, kScanRecordPageInfo),
      {kScanRecordPageInfo,
       kScanRecordLibrary,
       {{"page", TypeRef::Primitive(PrimitiveType::Int32)},
        {"isScanned", TypeRef::Primitive(PrimitiveType::Boolean)}}},
  }, nrbf::SchemaMatcher{[](std::string_view name, std::string_view) { return ClassOfName(name); },
                         ScanRecordTypeMatches});
  return schema;
}

std::string EncodeScanRecord(const std::vector<BookInfo>& books) {
  Graph graph = GraphBuilder().Build(books);
  // The graph is built above from the record's own classes, so the writer cannot refuse it.
  return nrbf::Encode(graph).value_or(std::string());
}

std::optional<std::vector<BookInfo>> DecodeScanRecord(std::string_view bytes, std::string* why) {
  std::optional<Graph> graph = nrbf::Decode(bytes, ScanRecordSchema(), why);
  if (!graph) return std::nullopt;
  GraphReader reader(*graph);
  std::optional<std::vector<BookInfo>> books = reader.Books();
  // When the walk fails the bytes were already readable as a graph, so the reason comes from the
  // reader and not from nrbf::Decode.
  if (!books && why) *why = reader.error;
  return books;
}

}  // namespace arbook
