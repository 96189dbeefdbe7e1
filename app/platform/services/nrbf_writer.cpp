/*
 * Walks an object graph from its root and appends the bytes of each node to one string. A node
 * gets its written id the first time something refers to it and joins a queue at that moment, so
 * references may point forward and a cycle ends at an id already given. Run drains the queue, and
 * WriteNode picks the class or array form. Both forms pass their values to WriteValue, which may
 * queue more nodes. Ids of objects, strings and libraries come from one counter, so the order of
 * calls decides the numbers in the output.
 */
#include "platform/services/nrbf_writer.h"

#include <cstdint>
#include <deque>
#include <map>
#include <set>

namespace arbook::nrbf {

namespace {

class Writer {
 public:
  explicit Writer(const Graph& graph) : graph_(graph) {}

  // Works once per Writer, since the finished bytes are moved out. Taking the root's id first
  // gives it 1 and puts it in the queue.
  std::optional<std::string> Run(std::string* why) {
    if (!graph_.Find(graph_.rootId)) return Fail(why, "the root node is missing");
    std::int32_t root = IdOf(graph_.rootId);
    Byte(RecordType::SerializedStreamHeader);
    Int(root);
    Int(kHeaderId);
    Int(kMajorVersion);
    Int(kMinorVersion);
    while (!queue_.empty()) {
      std::int32_t key = queue_.front();
      queue_.pop_front();
      // The dereference relies on keys being queued only after Find has succeeded for them, here
      // for the root and in WriteValue for the rest.
      if (!WriteNode(key, *graph_.Find(key))) return Fail(why, error_);
    }
    Byte(RecordType::MessageEnd);
    return std::move(out_);
  }

 private:
  static std::optional<std::string> Fail(std::string* why, std::string text) {
    if (why) *why = std::move(text);
    return std::nullopt;
  }

  // Keeps the first reason: the innermost fault, not the members that held it.
  bool Error(std::string text) {
    if (error_.empty()) error_ = std::move(text);
    return false;
  }

  void Byte(std::uint8_t b) { out_.push_back(static_cast<char>(b)); }
  void Byte(RecordType r) { Byte(static_cast<std::uint8_t>(r)); }
  // Lowest byte first whatever the host's byte order: 258 becomes 02 01 00 00. The unsigned copy
  // keeps the shifts free of sign bits.
  void Int(std::int32_t v) {
    auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) Byte(static_cast<std::uint8_t>(u >> (8 * i)));
  }
  // LengthPrefixedString: the UTF-8 byte count in 7-bit groups, low group first.
  void String(const std::string& s) {
    auto n = static_cast<std::uint32_t>(s.size());
    // The high bit says that another group follows: 300 gives AC 02. An empty string still needs
    // its single zero byte, hence the loop that tests at the end.
    do {
      std::uint8_t group = n & 0x7F;
      n >>= 7;
      Byte(n ? group | 0x80 : group);
    } while (n);
    out_ += s;
  }

  // The written id of a node, given (and the node queued) on first use. Libraries draw from
  // the same counter, as in .NET, so ids stay unique across both.
  std::int32_t IdOf(std::int32_t key) {
    auto [it, isNew] = ids_.try_emplace(key, nextId_);
    if (isNew) {
      ++nextId_;
      queue_.push_back(key);
    }
    return it->second;
  }

  // On first use this writes a whole library record on the spot, so the first call for a name must
  // come before the record that needs it has begun. Later calls only look the id up.
  std::int32_t LibraryId(const std::string& name) {
    auto [it, isNew] = libraries_.try_emplace(name, nextId_);
    if (isNew) {
      ++nextId_;
      Byte(RecordType::BinaryLibrary);
      Int(it->second);
      String(name);
    }
    return it->second;
  }

  void EnsureLibraryOf(const TypeRef& t) {
    if (t.binary == BinaryType::Class) LibraryId(t.library);
  }

  // Runs in the middle of a record. LibraryId adds no bytes here because EnsureLibraryOf has
  // already been called for the same type.
  void AdditionalInfo(const TypeRef& t) {
    switch (t.binary) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray: Byte(static_cast<std::uint8_t>(t.primitive)); break;
      case BinaryType::SystemClass: String(t.className); break;
      case BinaryType::Class:
        String(t.className);
        Int(LibraryId(t.library));
        break;
      default: break;
    }
  }

  bool WriteNode(std::int32_t key, const Node& node) {
    switch (node.kind) {
      case Node::Kind::Class: return WriteClass(key, node);
      case Node::Kind::Array: return WriteArray(key, node);
      case Node::Kind::String:
        // Reached only through the queue when a string is the root; members write it inline.
        Byte(RecordType::BinaryObjectString);
        Int(ids_.at(key));
        String(node.text);
        return true;
    }
    return Error("a node of an unknown kind");
  }

  bool WriteClass(std::int32_t key, const Node& node) {
    const ClassDef* cls = node.cls;
    if (!cls) return Error("a class node without its class");
    if (node.members.size() != cls->members.size()) return Error("member count of " + cls->name);
    std::int32_t id = ids_.at(key);
    auto known = metadata_.find(cls);
    if (known != metadata_.end()) {
      Byte(RecordType::ClassWithId);
      Int(id);
      Int(known->second);
    } else {
      // The object's own id doubles as the id of the class description, which later objects of the
      // class cite.
      metadata_.emplace(cls, id);
      std::int32_t libraryId = cls->library.empty() ? 0 : LibraryId(cls->library);
      // Libraries of the member types go out before the record's first byte; otherwise a library
      // record would land inside the class record.
      for (const MemberDef& m : cls->members) EnsureLibraryOf(m.type);
      Byte(cls->library.empty() ? RecordType::SystemClassWithMembersAndTypes
                                : RecordType::ClassWithMembersAndTypes);
      Int(id);
      String(cls->name);
      Int(static_cast<std::int32_t>(cls->members.size()));
      for (const MemberDef& m : cls->members) String(m.name);
      for (const MemberDef& m : cls->members) Byte(static_cast<std::uint8_t>(m.type.binary));
      // The extra details follow in a second pass, after the type bytes of all members, and only
      // for types that have any.
      for (const MemberDef& m : cls->members) AdditionalInfo(m.type);
      if (!cls->library.empty()) Int(libraryId);
    }
    for (size_t i = 0; i < cls->members.size(); ++i) {
      // WriteValue returns false without a text when a value does not fit, and the class and
      // member name then become the reason. A text set deeper down is kept.
      if (!WriteValue(cls->members[i].type, node.members[i])) return Error(cls->name + "." + cls->members[i].name);
    }
    return true;
  }

  bool WriteArray(std::int32_t key, const Node& node) {
    const TypeRef& t = node.elementType;
    auto length = static_cast<std::int32_t>(node.elements.size());
    // An array of plain objects has a short record with only id and length; typed elements need
    // the longer one that names their type.
    if (t.binary == BinaryType::Object) {
      Byte(RecordType::ArraySingleObject);
      Int(ids_.at(key));
      Int(length);
    } else if (t.binary == BinaryType::Class || t.binary == BinaryType::SystemClass) {
      EnsureLibraryOf(t);
      Byte(RecordType::BinaryArray);
      Int(ids_.at(key));
      Byte(static_cast<std::uint8_t>(BinaryArrayType::Single));
      Int(1);  // rank
      Int(length);
      Byte(static_cast<std::uint8_t>(t.binary));
      AdditionalInfo(t);
    } else {
      return Error("arrays of primitives or strings are not written");
    }
    // Consecutive nulls share one record, so the elements null, null, A become a run of 2 and one
    // reference. An empty array writes nothing after its header.
    size_t i = 0;
    while (i < node.elements.size()) {
      if (node.elements[i].kind == Value::Kind::Null) {
        size_t run = 0;
        while (i + run < node.elements.size() && node.elements[i + run].kind == Value::Kind::Null) ++run;
        WriteNullRun(run);
        i += run;
        continue;
      }
      if (!WriteValue(t, node.elements[i])) return Error("an element that is not an object");
      ++i;
    }
    return true;
  }

  // The run is at least 1 here. A run of 255 still fits the one-byte count, while 256 needs the
  // four-byte form.
  void WriteNullRun(size_t run) {
    if (run == 1) {
      Byte(RecordType::ObjectNull);
    } else if (run < 256) {
      Byte(RecordType::ObjectNullMultiple256);
      Byte(static_cast<std::uint8_t>(run));
    } else {
      Byte(RecordType::ObjectNullMultiple);
      Int(static_cast<std::int32_t>(run));
    }
  }

  // Primitive values are bare bytes with no record type in front, so a null or a value of another
  // kind cannot stand in for one and is refused. Other types take a null, a string or a reference.
  bool WriteValue(const TypeRef& type, const Value& v) {
    if (type.binary == BinaryType::Primitive) {
      if (type.primitive == PrimitiveType::Int32 && v.kind == Value::Kind::Int32) {
        Int(v.number);
        return true;
      }
      if (type.primitive == PrimitiveType::Boolean && v.kind == Value::Kind::Boolean) {
        Byte(v.number ? 1 : 0);
        return true;
      }
      return false;
    }
    if (v.kind == Value::Kind::Null) {
      Byte(RecordType::ObjectNull);
      return true;
    }
    if (v.kind != Value::Kind::Object) return false;
    const Node* target = graph_.Find(v.number);
    if (!target) return Error("a reference to a missing node");
    // A string that already has an id falls through to the reference below. A new one gets its id
    // without being queued, because its text is written right here.
    if (target->kind == Node::Kind::String && !ids_.count(v.number)) {
      // A string is written where it is first used and referenced afterwards.
      ids_.emplace(v.number, nextId_);
      Byte(RecordType::BinaryObjectString);
      Int(nextId_++);
      String(target->text);
      return true;
    }
    Byte(RecordType::MemberReference);
    // IdOf queues the target if it is new, so its record follows after the current one.
    Int(IdOf(v.number));
    return true;
  }

  // Held by reference, so the graph must outlive the writer.
  const Graph& graph_;
  std::string out_;
  std::string error_;
  std::int32_t nextId_ = 1;
  std::map<std::int32_t, std::int32_t> ids_;  // node key -> written id
  std::deque<std::int32_t> queue_;            // node keys waiting to be written
  std::map<std::string, std::int32_t> libraries_;
  // Keyed by address: two ClassDef objects with equal names count as two classes, and each gets
  // its own description.
  std::map<const ClassDef*, std::int32_t> metadata_;  // class -> id of its first object
};

}  // namespace

// A fresh Writer per call starts the ids at 1 again, and on failure the bytes written so far are
// dropped with it.
std::optional<std::string> Encode(const Graph& graph, std::string* why) {
  return Writer(graph).Run(why);
}

}  // namespace arbook::nrbf
