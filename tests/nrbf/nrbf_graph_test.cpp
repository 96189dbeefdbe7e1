// The format's writer and reader on graphs the scan record does not make: a system class,
// strings shared between objects, object arrays and a cycle; and what the writer refuses.
#include <gtest/gtest.h>

#include "nrbf/sample_records.h"
#include "platform/services/nrbf_reader.h"
#include "platform/services/nrbf_writer.h"

namespace arbook::test {
namespace {

using namespace nrbf;
using samples::Cat;
using samples::I32;
using samples::Ref;
using samples::Str;

// Builds a small graph of linked nodes by hand, encodes it, and compares the result with bytes
// spelt out field by field. The same bytes are then decoded against the same schema, and the links
// are walked from the root to show that the cycle and the shared string survive. A second test
// damages a fresh copy of that graph in one way per case and expects encoding to fail with a
// telling message.
const Schema& PairSchema() {
  // Static because nodes keep plain pointers into this schema's class list, so it must outlive
  // every graph built or decoded here.
  static const Schema schema({{"Sys.Pair",
                               "",
                               {{"count", TypeRef::Primitive(PrimitiveType::Int32)},
                                {"label", {BinaryType::String, PrimitiveType::None, {}, {}}},
                                {"next", TypeRef::Object()}}}});
  return schema;
}

Node Pair(std::int32_t count, Value label, Value next) {
  Node n;
  n.cls = &PairSchema().classes()[0];
  // Values go by position, in the schema's order: count, label, next. The tests index members by
  // the same positions.
  n.members = {Value::Int(count), label, next};
  return n;
}

Node Text(std::string s) {
  Node n;
  n.kind = Node::Kind::String;
  n.text = std::move(s);
  return n;
}

// Two pairs pointing at each other through an object array, sharing one string.
Graph CycleGraph() {
  // These ids do not reach the stream: the writer numbers objects by first mention from the root,
  // so 10, 30, 40 and 20 become 1, 2, 3 and 4.
  Graph g;
  g.rootId = 10;
  g.nodes[10] = Pair(1, Value::Ref(30), Value::Ref(40));
  g.nodes[20] = Pair(2, Value::Ref(30), Value::Ref(10));
  g.nodes[30] = Text("shared");
  Node array;
  array.kind = Node::Kind::Array;
  // A null on its own and a pair of nulls at the end make the writer use both its single null
  // record and its counted run.
  array.elements = {Value::Null(), Value::Ref(20), Value::Null(), Value::Null()};
  g.nodes[40] = array;
  return g;
}

TEST(NrbfGraph, SystemClassSharedStringAndCycleAsWrittenOutByHand) {
  const samples::Table expected = {
      {"header", Cat({{0x00}, I32(1), I32(-1), I32(1), I32(0)})},
      // SystemClassWithMembersAndTypes 1: no library record, no library id
      {"id1 head", Cat({{0x04}, I32(1), Str("Sys.Pair"), I32(3), Str("count"), Str("label"), Str("next"),
                        {0x00, 0x01, 0x02}, {0x08}})},
      {"id1 count", I32(1)},
      {"id1 label", Cat({{0x06}, I32(2), Str("shared")})},  // the string where first used
      {"id1 next", Ref(3)},
      // ArraySingleObject 3
      {"id3 head", Cat({{0x10}, I32(3), I32(4)})},
      {"id3 elements", Cat({{0x0A}, Ref(4), {0x0D, 2}})},
      // ClassWithId 4: the second pair, back to the first
      {"id4", Cat({{0x01}, I32(4), I32(1), I32(2), Ref(2), Ref(1)})},
      {"end", {0x0B}},
  };
  std::string why;
  std::optional<std::string> bytes = Encode(CycleGraph(), &why);
  ASSERT_TRUE(bytes) << why;
  EXPECT_EQ(*bytes, samples::Join(expected));

  std::optional<Graph> read = Decode(*bytes, PairSchema(), &why);
  ASSERT_TRUE(read) << why;
  // Lookups start from the decoded root id, since the ids of the original graph no longer apply.
  const Node* first = read->Find(read->rootId);
  ASSERT_TRUE(first && first->kind == Node::Kind::Class);
  const Node* array = read->Find(first->members[2].number);
  ASSERT_TRUE(array && array->kind == Node::Kind::Array);
  // Must stop the test on failure, because the lines below index up to element 3.
  ASSERT_EQ(array->elements.size(), 4u);
  EXPECT_EQ(array->elements[0], Value::Null());
  EXPECT_EQ(array->elements[3], Value::Null());
  const Node* second = read->Find(array->elements[1].number);
  ASSERT_TRUE(second && second->cls == first->cls);
  EXPECT_EQ(second->members[0], Value::Int(2));
  EXPECT_EQ(second->members[2], Value::Ref(read->rootId));
  // Compares the references rather than the texts, so two separate strings with equal text would
  // not do.
  EXPECT_EQ(second->members[1], first->members[1]);
  EXPECT_EQ(read->Find(first->members[1].number)->text, "shared");
}

TEST(NrbfGraph, WriterRefusesWhatItCannotExpress) {
  struct Case {
    const char* name;
    void (*edit)(Graph&);
    const char* reason;
  };
  const Case cases[] = {
      {"missing root", [](Graph& g) { g.rootId = 99; }, "root"},
      {"dangling reference", [](Graph& g) { g.nodes[20].members[2] = Value::Ref(77); }, "missing node"},
      {"number where a string goes", [](Graph& g) { g.nodes[10].members[1] = Value::Int(5); }, "Sys.Pair.label"},
      {"object where a number goes", [](Graph& g) { g.nodes[10].members[0] = Value::Ref(30); }, "Sys.Pair.count"},
      {"member missing", [](Graph& g) { g.nodes[20].members.pop_back(); }, "member count"},
      {"array of numbers",
       [](Graph& g) { g.nodes[40].elementType = TypeRef::Primitive(PrimitiveType::Int32); },
       "arrays of primitives"},
  };
  for (const Case& c : cases) {
    // Rebuilt for each case, so one edit cannot cause the next case's refusal.
    Graph g = CycleGraph();
    c.edit(g);
    std::string why;
    EXPECT_FALSE(Encode(g, &why)) << c.name;
    // The reason need only occur somewhere in the message, so its wording around that may change.
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
  }
}

}  // namespace
}  // namespace arbook::test
