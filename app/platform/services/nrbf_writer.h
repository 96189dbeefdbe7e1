#pragma once
// Writes an object graph in the .NET remoting binary format the way .NET lays one out: the
// stream header, then the root and every object it reaches in breadth-first order, each
// class's first object with its member names and types (ClassWithMembersAndTypes, or the
// system form for a class without library) and later ones pointing at that description
// (ClassWithId), a library record before the first record that names the library, member
// objects as references written after their holder (strings inline at first use), array
// elements with runs of nulls folded, and the end record.
#include <optional>
#include <string>

#include "platform/services/nrbf_graph.h"

namespace arbook::nrbf {

// The bytes of the graph, or nothing (with the reason in why) when the graph is not one the
// writer can express: a reference to a missing node, a value that does not fit its member's
// type, or a type the writer does not handle (primitives other than Boolean and Int32,
// arrays of primitives or strings).
std::optional<std::string> Encode(const Graph& graph, std::string* why = nullptr);

}  // namespace arbook::nrbf
