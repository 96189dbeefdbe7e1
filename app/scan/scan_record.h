#pragma once
// The scan record file ("Data/scanInfo" under the persistent data directory): which pages of
// which book have been recognised, in the format of scan_record_codec.h.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/book_info.h"

namespace arbook {

// A larger file is not a scan record (one of three books of nine pages takes under 2 KiB).
inline constexpr std::size_t kMaxScanRecordBytes = 64 << 10;

// Replaces the file in one piece (a temporary file in the same folder renamed over it),
// making missing folders. False, with the old file untouched, when it cannot be written.
bool WriteScanRecord(const std::string& path, const std::vector<BookInfo>& books);

// The books of the file; nothing when there is no file or it is not a readable scan record
// (a folder, a FIFO, unreadable, larger than kMaxScanRecordBytes or not in the format; each
// reported on the diagnostics channel). Bytes after the format's end record are ignored.
std::optional<std::vector<BookInfo>> ReadScanRecord(const std::string& path);

}  // namespace arbook
