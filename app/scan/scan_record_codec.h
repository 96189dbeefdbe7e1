#pragma once
// The scan record's bytes: the list of BookInfo, each with its book number and its list of
// PageInfo, laid out in the .NET remoting binary format as .NET lays out a generic list of a
// class and the classes themselves (a list object with its item array, size and version).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/book_info.h"
#include "platform/services/nrbf_graph.h"

namespace arbook {

// The names the record's types are written under. The reader takes the same classes under
// any namespace and library: classes whose simple names are BookInfo and PageInfo, and generic
// lists of them, with the members and member types below.
inline constexpr const char* kScanRecordLibrary = "Arbook.Records";
inline constexpr const char* kScanRecordBookInfo = "Arbook.Records.BookInfo";
inline constexpr const char* kScanRecordPageInfo = "Arbook.Records.PageInfo";
inline constexpr const char* kScanRecordBookList = "Arbook.Records.List`1[[Arbook.Records.BookInfo, Arbook.Records]]";
inline constexpr const char* kScanRecordPageList = "Arbook.Records.List`1[[Arbook.Records.PageInfo, Arbook.Records]]";

// The four classes of the record, as the reader knows them.
const nrbf::Schema& ScanRecordSchema();

std::string EncodeScanRecord(const std::vector<BookInfo>& books);

// The books, or nothing (with the reason in why) when the bytes are not a scan record: not
// readable in the format, another root than the list of books, an object used twice, a
// missing book or page in a list, or an item array shorter than the list's size.
std::optional<std::vector<BookInfo>> DecodeScanRecord(std::string_view bytes, std::string* why = nullptr);

}  // namespace arbook
