#pragma once
// The object graph that the binary format writer takes and the reader gives back, and the
// class descriptions (schema) both sides share: which classes exist, in which library, with
// which members of which types. The reader knows only the classes of its schema.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/nrbf_format.h"

namespace arbook::nrbf {

// A declared type, as a member or an array's elements carry it.
struct TypeRef {
  BinaryType binary = BinaryType::Object;
  PrimitiveType primitive = PrimitiveType::None;  // Primitive and PrimitiveArray only
  std::string className;                          // Class and SystemClass only
  std::string library;                            // Class only: the library's name

  static TypeRef Primitive(PrimitiveType p) { return {BinaryType::Primitive, p, {}, {}}; }
  static TypeRef Class(std::string name, std::string library) {
    return {BinaryType::Class, PrimitiveType::None, std::move(name), std::move(library)};
  }
  static TypeRef Object() { return {}; }
  bool operator==(const TypeRef&) const = default;
};

struct MemberDef {
  std::string name;
  TypeRef type;
};

struct ClassDef {
  std::string name;
  std::string library;  // empty: a system class (no library record)
  std::vector<MemberDef> members;
};

// How a schema recognises the classes and member types a stream names. The default is by
// exact name and library; a schema may instead recognise classes by their shape, so that
// another writer's names for the same classes are read too.
struct SchemaMatcher {
  // The schema's class the stream's class (name, library) stands for, or null.
  std::function<const ClassDef*(std::string_view name, std::string_view library)> resolve;
  // Whether a type the stream declares is the schema's declared type.
  std::function<bool(const TypeRef& written, const TypeRef& declared)> typeMatches;
};

class Schema {
 public:
  explicit Schema(std::vector<ClassDef> classes) : classes_(std::move(classes)) {}
  Schema(std::vector<ClassDef> classes, SchemaMatcher matcher)
      : classes_(std::move(classes)), matcher_(std::move(matcher)) {}
  Schema(const Schema&) = delete;
  Schema& operator=(const Schema&) = delete;

  // The class of that name in that library, or null.
  const ClassDef* Find(std::string_view name, std::string_view library) const {
    for (const ClassDef& c : classes_) {
      if (c.name == name && c.library == library) return &c;
    }
    return nullptr;
  }
  // The class a stream's (name, library) stands for: Find, or the matcher's answer.
  const ClassDef* Resolve(std::string_view name, std::string_view library) const {
    return matcher_.resolve ? matcher_.resolve(name, library) : Find(name, library);
  }
  bool TypeMatches(const TypeRef& written, const TypeRef& declared) const {
    return matcher_.typeMatches ? matcher_.typeMatches(written, declared) : written == declared;
  }
  const std::vector<ClassDef>& classes() const { return classes_; }

 private:
  std::vector<ClassDef> classes_;
  SchemaMatcher matcher_;
};

// A member value or an array element.
struct Value {
  enum class Kind : std::uint8_t { Null, Boolean, Int32, Object };
  Kind kind = Kind::Null;
  std::int32_t number = 0;  // the Int32, the Boolean as 0 or 1, or the Object's node id

  static Value Null() { return {}; }
  static Value Bool(bool b) { return {Kind::Boolean, b ? 1 : 0}; }
  static Value Int(std::int32_t i) { return {Kind::Int32, i}; }
  static Value Ref(std::int32_t id) { return {Kind::Object, id}; }
  bool operator==(const Value&) const = default;
};

struct Node {
  enum class Kind : std::uint8_t { Class, Array, String };
  Kind kind = Kind::Class;
  const ClassDef* cls = nullptr;  // Class: its description in the schema
  std::vector<Value> members;     // Class: one per member, in the description's order
  TypeRef elementType;            // Array: Object for an object array
  std::vector<Value> elements;    // Array
  std::string text;               // String
};

// Nodes by id. The writer numbers the nodes afresh in the order it writes them; the reader
// keeps the ids of the file.
struct Graph {
  std::map<std::int32_t, Node> nodes;
  std::int32_t rootId = 0;

  const Node* Find(std::int32_t id) const {
    auto it = nodes.find(id);
    return it == nodes.end() ? nullptr : &it->second;
  }
};

}  // namespace arbook::nrbf
