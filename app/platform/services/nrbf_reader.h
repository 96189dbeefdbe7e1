#pragma once
// Reads an object graph in the .NET remoting binary format, for the classes of a schema only.
//
// Accepted: the stream header (version 1.0), library records, class records with member types
// (ClassWithMembersAndTypes and its system form), without them (ClassWithMembers and its
// system form; the schema gives the types) and pointing at an earlier description
// (ClassWithId), single-dimension arrays (BinaryArray of shape Single, ArraySingleObject),
// strings, references, nulls and null runs, and objects written inline where a member or an
// element is expected. Reading stops at the end record; bytes after it are not looked at.
// Anything else, a class the schema does not know, member types other than the schema's, a
// dangling reference, a length beyond the limits below or a file cut short makes the bytes
// unreadable.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/services/nrbf_graph.h"

namespace arbook::nrbf {

// Objects written inside objects nest at most this deep.
inline constexpr int kMaxNesting = 32;
// All arrays of one stream together hold at most this many elements (null runs included),
// so a few bytes of declared length never turn into a large allocation.
inline constexpr std::int64_t kMaxElements = 1 << 16;
// A class record names at most this many members.
inline constexpr std::int32_t kMaxMembers = 256;

// The graph, or nothing (with the reason in why). Member values of class nodes are in the
// schema's member order whatever order the file lists them in.
std::optional<Graph> Decode(std::string_view bytes, const Schema& schema, std::string* why = nullptr);

}  // namespace arbook::nrbf
