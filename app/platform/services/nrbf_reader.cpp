/*
 * Decodes a serialized object stream into a Graph, accepting only what the schema describes.
 * Decode runs one Reader over the bytes: ReadAll checks the header, then takes records until the
 * end marker. Objects nest, so ReadObject, ReadMembers or ReadElements, and ReadSlot call each
 * other recursively while sharing the read position, the graph and the tables of libraries and
 * class layouts. Failures return false up the whole chain, and references are checked only once
 * every record is in.
 */
#include "platform/services/nrbf_reader.h"

#include <map>

namespace arbook::nrbf {

namespace {

// How a class record lists its members: the schema's class and, for each member in file
// order, its index in the schema's member list.
struct Layout {
  const ClassDef* cls = nullptr;
  // If the schema has members A, B and the file lists B, A, this is {1, 0}: the first value read
  // goes to slot 1.
  std::vector<size_t> order;
};

// What one record in a value position stands for: a value, or a run of that many nulls.
struct Slot {
  Value value;
  // Zero means that value holds the result; ReadElements relies on this to tell the two cases
  // apart.
  std::int64_t nullRun = 0;
};

// Good for a single Run, which moves the graph out and leaves the read position at the end.
class Reader {
 public:
  Reader(std::string_view bytes, const Schema& schema) : in_(bytes), schema_(schema) {}

  std::optional<Graph> Run(std::string* why) {
    if (!ReadAll()) {
      // The position is where reading stopped, which may lie after the field that was refused.
      if (why) *why = error_ + " (at byte " + std::to_string(pos_) + ")";
      return std::nullopt;
    }
    return std::move(graph_);
  }

 private:
  bool Fail(std::string text) {
    // The first reason is kept, so a caller further out cannot replace the precise cause with a
    // vaguer one.
    if (error_.empty()) error_ = std::move(text);
    return false;
  }

  // ---- bytes ----

  bool U8(std::uint8_t& out) {
    if (pos_ >= in_.size()) return Fail("cut short");
    out = static_cast<std::uint8_t>(in_[pos_++]);
    return true;
  }
  bool I32(std::int32_t& out) {
    // The subtraction cannot wrap, because pos_ never passes the end of the input. Writing it as
    // pos_ + 4 would lose that guarantee near the top of the range.
    if (in_.size() - pos_ < 4) return Fail("cut short");
    std::uint32_t u = 0;
    // Lowest byte first, whatever the host's byte order: 01 02 00 00 gives 1 + 2 * 256 = 513. The
    // unsigned type keeps the shift into the top bit well defined.
    for (int i = 0; i < 4; ++i) u |= std::uint32_t(static_cast<std::uint8_t>(in_[pos_ + i])) << (8 * i);
    pos_ += 4;
    out = static_cast<std::int32_t>(u);
    return true;
  }
  // LengthPrefixedString: at most five 7-bit groups, a length below 2^31, bytes that exist.
  bool String(std::string& out) {
    std::uint32_t length = 0;
    for (int i = 0;; ++i) {
      std::uint8_t b = 0;
      if (!U8(b)) return false;
      // The fifth group is shifted by 28, so only three of its bits fit below 2^31. The test also
      // refuses a continuation bit here, which ends the loop after five bytes.
      if (i == 4 && b > 0x07) return Fail("string length out of range");
      // Low groups come first: the bytes AC 02 give 0x2C + (2 << 7) = 44 + 256 = 300.
      length |= std::uint32_t(b & 0x7F) << (7 * i);
      if (!(b & 0x80)) break;
      if (i == 4) return Fail("string length out of range");
    }
    // Checked before assign, so a huge declared length cannot cause a huge allocation.
    if (length > in_.size() - pos_) return Fail("string longer than the file");
    out.assign(in_.data() + pos_, length);
    pos_ += length;
    return true;
  }

  // ---- stream ----

  bool ReadAll() {
    std::uint8_t kind = 0;
    std::int32_t headerId = 0, major = 0, minor = 0;
    if (!U8(kind)) return false;
    if (kind != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader)) return Fail("no stream header");
    if (!I32(graph_.rootId) || !I32(headerId) || !I32(major) || !I32(minor)) return false;
    if (major != kMajorVersion || minor != kMinorVersion) return Fail("unknown format version");
    for (;;) {
      if (!U8(kind)) return false;
      auto record = static_cast<RecordType>(kind);
      // Reading ends here; bytes after the end marker are not looked at.
      if (record == RecordType::MessageEnd) break;
      if (record == RecordType::BinaryLibrary) {
        if (!ReadLibrary()) return false;
        continue;
      }
      if (!IsObjectRecord(record)) return Fail("record kind " + std::to_string(kind) + " not expected here");
      std::int32_t id = 0;
      if (!ReadObject(record, id)) return false;
    }
    // These checks must wait for the end of the stream, since a reference may name an object whose
    // record comes later. After them, Find on any Object value in the graph succeeds.
    if (!graph_.Find(graph_.rootId)) return Fail("the root object is missing");
    for (const auto& [id, node] : graph_.nodes) {
      for (const auto* values : {&node.members, &node.elements}) {
        for (const Value& v : *values) {
          if (v.kind == Value::Kind::Object && !graph_.Find(v.number)) return Fail("a reference to a missing object");
        }
      }
    }
    return true;
  }

  static bool IsObjectRecord(RecordType r) {
    switch (r) {
      case RecordType::ClassWithId:
      case RecordType::SystemClassWithMembers:
      case RecordType::ClassWithMembers:
      case RecordType::SystemClassWithMembersAndTypes:
      case RecordType::ClassWithMembersAndTypes:
      case RecordType::BinaryObjectString:
      case RecordType::BinaryArray:
      case RecordType::ArraySingleObject: return true;
      default: return false;
    }
  }

  bool ReadLibrary() {
    std::int32_t id = 0;
    std::string name;
    if (!I32(id) || !String(name)) return false;
    if (!libraries_.emplace(id, std::move(name)).second) return Fail("library id used twice");
    return true;
  }

  bool LibraryName(std::int32_t id, std::string& out) {
    auto it = libraries_.find(id);
    if (it == libraries_.end()) return Fail("an unknown library");
    out = it->second;
    return true;
  }

  // Claims the id for a new node, or fails if it is taken. The pointer stays valid while nested
  // objects are added, because std::map does not move its entries.
  Node* NewNode(std::int32_t id, Node::Kind kind) {
    auto [it, isNew] = graph_.nodes.try_emplace(id);
    if (!isNew) {
      Fail("object id used twice");
      return nullptr;
    }
    it->second.kind = kind;
    return &it->second;
  }

  // One object record whose kind byte has been read; id is the object's id.
  bool ReadObject(RecordType record, std::int32_t& id) {
    // Each nested object uses more of the call stack, so the depth is bounded here, the one point
    // every nested object passes. The check precedes the increment, so a refusal leaves the
    // counter balanced.
    if (depth_ >= kMaxNesting) return Fail("objects nested too deep");
    ++depth_;
    bool ok = false;
    switch (record) {
      case RecordType::BinaryObjectString: ok = ReadString(id); break;
      case RecordType::BinaryArray: ok = ReadBinaryArray(id); break;
      case RecordType::ArraySingleObject: ok = ReadObjectArray(id); break;
      case RecordType::ClassWithId: ok = ReadClassWithId(id); break;
      default: ok = ReadClass(record, id); break;
    }
    --depth_;
    return ok;
  }

  bool ReadString(std::int32_t& id) {
    std::string text;
    if (!I32(id) || !String(text)) return false;
    Node* node = NewNode(id, Node::Kind::String);
    if (!node) return false;
    node->text = std::move(text);
    return true;
  }

  // ---- classes ----

  bool ReadTypeRef(BinaryType binary, TypeRef& out) {
    // Reads only the extra data that follows a kind byte: a primitive code, a class name, or a
    // class name with a library id. The other kinds have none, and a byte matching no kind falls
    // through to the failure below.
    out = TypeRef{binary, PrimitiveType::None, {}, {}};
    switch (binary) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray: {
        std::uint8_t p = 0;
        if (!U8(p)) return false;
        out.primitive = static_cast<PrimitiveType>(p);
        return true;
      }
      case BinaryType::SystemClass: return String(out.className);
      case BinaryType::Class: {
        std::int32_t library = 0;
        return String(out.className) && I32(library) && LibraryName(library, out.library);
      }
      case BinaryType::String:
      case BinaryType::Object:
      case BinaryType::ObjectArray:
      case BinaryType::StringArray: return true;
    }
    return Fail("unknown member type kind");
  }

  bool ReadClass(RecordType record, std::int32_t& id) {
    // A system class record carries no library id, so library stays empty, which is also how a
    // ClassDef marks a system class.
    bool system = record == RecordType::SystemClassWithMembers ||
                  record == RecordType::SystemClassWithMembersAndTypes;
    bool typed = record == RecordType::ClassWithMembersAndTypes ||
                 record == RecordType::SystemClassWithMembersAndTypes;
    std::string name;
    std::int32_t count = 0;
    if (!I32(id) || !String(name) || !I32(count)) return false;
    // Bounded before the vectors below are sized from it.
    if (count < 0 || count > kMaxMembers) return Fail("member count out of range");
    std::vector<std::string> names(static_cast<size_t>(count));
    for (std::string& n : names) {
      if (!String(n)) return false;
    }
    std::vector<TypeRef> types;
    if (typed) {
      // The kind bytes of all members come first, followed by the extra data of those that have
      // some, so two passes are needed.
      std::vector<std::uint8_t> kinds(names.size());
      for (std::uint8_t& k : kinds) {
        if (!U8(k)) return false;
      }
      types.resize(names.size());
      for (size_t i = 0; i < kinds.size(); ++i) {
        if (!ReadTypeRef(static_cast<BinaryType>(kinds[i]), types[i])) return false;
      }
    }
    std::string library;
    if (!system) {
      std::int32_t libraryId = 0;
      if (!I32(libraryId) || !LibraryName(libraryId, library)) return false;
    }
    const ClassDef* cls = schema_.Resolve(name, library);
    if (!cls) return Fail("unknown class " + name);
    // Equal counts, every name found and none repeated together make the file's members a
    // one-to-one match with the schema's. Each schema member therefore gets exactly one value, in
    // whatever order the file lists them.
    if (names.size() != cls->members.size()) return Fail("members of " + name + " differ");
    Layout layout{cls, {}};
    std::vector<bool> seen(cls->members.size());
    for (size_t i = 0; i < names.size(); ++i) {
      size_t j = 0;
      while (j < cls->members.size() && cls->members[j].name != names[i]) ++j;
      if (j == cls->members.size() || seen[j]) return Fail("members of " + name + " differ");
      if (typed && !schema_.TypeMatches(types[i], cls->members[j].type)) return Fail("type of " + name + "." + names[i] + " differs");
      seen[j] = true;
      layout.order.push_back(j);
    }
    // Stored before the members are read, so that an object nested inside this one can already
    // refer to the layout by this id. The reference passed on survives layouts added by nested
    // objects, as map entries stay in place.
    auto [it, isNew] = layouts_.emplace(id, std::move(layout));
    if (!isNew) return Fail("object id used twice");
    return ReadMembers(id, it->second);
  }

  // Reuses the layout of an earlier object: metadataId is the id of the object whose record
  // spelled out the class, not an id of the class itself.
  bool ReadClassWithId(std::int32_t& id) {
    std::int32_t metadataId = 0;
    if (!I32(id) || !I32(metadataId)) return false;
    auto it = layouts_.find(metadataId);
    if (it == layouts_.end()) return Fail("a class description that was not given");
    return ReadMembers(id, it->second);
  }

  bool ReadMembers(std::int32_t id, const Layout& layout) {
    Node* node = NewNode(id, Node::Kind::Class);
    if (!node) return false;
    // The node points at the class description the schema gave, so that description must outlive
    // the graph.
    node->cls = layout.cls;
    node->members.assign(layout.cls->members.size(), Value::Null());
    for (size_t index : layout.order) {
      Value v;
      // The declared type comes from the schema, not from the stream, which is what lets records
      // without type information be read.
      if (!ReadMember(layout.cls->members[index].type, v)) return false;
      // Safe although reading the member added nodes: a map keeps its entries in place.
      node->members[index] = v;
    }
    return true;
  }

  // Primitives lie in the stream as bare bytes with no record kind in front; everything else is a
  // record and goes through ReadSlot. Mixing the two up would shift all later reads.
  bool ReadMember(const TypeRef& type, Value& out) {
    if (type.binary == BinaryType::Primitive) {
      if (type.primitive == PrimitiveType::Int32) {
        std::int32_t v = 0;
        if (!I32(v)) return false;
        out = Value::Int(v);
        return true;
      }
      if (type.primitive == PrimitiveType::Boolean) {
        std::uint8_t b = 0;
        if (!U8(b)) return false;
        out = Value::Bool(b != 0);
        return true;
      }
      return Fail("a primitive type the reader does not read");
    }
    Slot slot;
    if (!ReadSlot(slot, false)) return false;
    out = slot.value;
    return true;
  }

  // ---- values in member and element positions ----

  bool ReadSlot(Slot& out, bool inArray) {
    std::uint8_t kind = 0;
    // Library records may stand before the value they serve, so they are taken in until another
    // kind appears.
    for (;;) {
      if (!U8(kind)) return false;
      if (kind != static_cast<std::uint8_t>(RecordType::BinaryLibrary)) break;
      if (!ReadLibrary()) return false;
    }
    auto record = static_cast<RecordType>(kind);
    switch (record) {
      case RecordType::MemberReference: {
        std::int32_t id = 0;
        if (!I32(id)) return false;
        out.value = Value::Ref(id);
        return true;
      }
      // Returns directly, so a single null is accepted for a member too, unlike the counted runs
      // below.
      case RecordType::ObjectNull: out.nullRun = 1; return true;
      case RecordType::ObjectNullMultiple256: {
        std::uint8_t n = 0;
        if (!U8(n)) return false;
        out.nullRun = n;
        break;
      }
      case RecordType::ObjectNullMultiple: {
        std::int32_t n = 0;
        if (!I32(n)) return false;
        out.nullRun = n;
        break;
      }
      default: {
        if (!IsObjectRecord(record)) return Fail("record kind " + std::to_string(kind) + " not expected here");
        std::int32_t id = 0;
        if (!ReadObject(record, id)) return false;
        out.value = Value::Ref(id);
        return true;
      }
    }
    // Only the null runs get here.
    if (!inArray) return Fail("a null run outside an array");
    // A run of 0 would look like a value to ReadElements and add one null too many; a negative
    // count can come from the 32-bit form.
    if (out.nullRun < 1) return Fail("an empty null run");
    return true;
  }

  // ---- arrays ----

  bool ReadBinaryArray(std::int32_t& id) {
    std::uint8_t shape = 0, elementKind = 0;
    std::int32_t rank = 0, length = 0;
    if (!I32(id) || !U8(shape) || !I32(rank)) return false;
    if (shape != static_cast<std::uint8_t>(BinaryArrayType::Single) || rank != 1) {
      return Fail("an array of another shape than one dimension");
    }
    if (!I32(length) || !U8(elementKind)) return false;
    TypeRef element;
    if (!ReadTypeRef(static_cast<BinaryType>(elementKind), element)) return false;
    // Primitive elements would be stored without record kinds, which ReadElements cannot take, so
    // just the element types stored as records pass.
    switch (element.binary) {
      case BinaryType::Class:
      case BinaryType::SystemClass:
      case BinaryType::Object:
      case BinaryType::String: break;
      default: return Fail("an array of elements the reader does not read");
    }
    return ReadElements(id, std::move(element), length);
  }

  bool ReadObjectArray(std::int32_t& id) {
    std::int32_t length = 0;
    if (!I32(id) || !I32(length)) return false;
    return ReadElements(id, TypeRef::Object(), length);
  }

  bool ReadElements(std::int32_t id, TypeRef element, std::int32_t length) {
    if (length < 0) return Fail("a negative array length");
    // The limit covers all arrays of the stream together. Null runs let a few bytes stand for very
    // many elements, so the input's size alone would not bound the memory used.
    if (length > kMaxElements - elementCount_) return Fail("arrays longer than the limit");
    elementCount_ += length;
    Node* node = NewNode(id, Node::Kind::Array);
    if (!node) return false;
    node->elementType = std::move(element);
    // Grown as the records arrive, so the declared length costs nothing until it is read.
    std::vector<Value> elements;
    // One record may fill several places: for length 5, a value, a run of 3 nulls and a value
    // bring the size to 1, 4 and 5.
    while (static_cast<std::int64_t>(elements.size()) < length) {
      Slot slot;
      if (!ReadSlot(slot, true)) return false;
      if (slot.nullRun == 0) {
        elements.push_back(slot.value);
        continue;
      }
      // With length 5 and one element read, a run of 4 just fits and a run of 5 is refused before
      // the vector grows.
      if (slot.nullRun > length - static_cast<std::int64_t>(elements.size())) return Fail("a null run past the array's end");
      elements.resize(elements.size() + static_cast<size_t>(slot.nullRun), Value::Null());
    }
    node->elements = std::move(elements);
    return true;
  }

  std::string_view in_;
  size_t pos_ = 0;
  const Schema& schema_;
  Graph graph_;
  std::string error_;
  int depth_ = 0;
  // Sum of the declared lengths of the arrays so far, kept in 64 bits.
  std::int64_t elementCount_ = 0;
  std::map<std::int32_t, std::string> libraries_;
  std::map<std::int32_t, Layout> layouts_;  // objects whose record described their class
};

}  // namespace

// On failure the result is empty and why, if not null, gets the reason; on success why is left
// untouched. The graph copies its texts, so bytes is needed only during the call, but schema must
// live as long as the graph's nodes are used.
std::optional<Graph> Decode(std::string_view bytes, const Schema& schema, std::string* why) {
  return Reader(bytes, schema).Run(why);
}

}  // namespace arbook::nrbf
