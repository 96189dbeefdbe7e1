/*
 * Saves and loads the list of books as one file, leaving the byte format to the codec and
 * reporting failures to diagnostics.
 */
#include "scan/scan_record.h"


#include "platform/engine/atomic_file.h"
#include "platform/engine/diagnostics.h"
#include "scan/scan_record_codec.h"

namespace arbook {

bool WriteScanRecord(const std::string& path, const std::vector<BookInfo>& books) {
  std::string bytes = EncodeScanRecord(books);
  // An empty encoding counts as a failure, so the old file is never replaced by an empty one.
  if (bytes.empty() || !WriteFileAtomically(path, bytes)) {
    Diagnostics::Report("scan record: cannot write " + path);
    return false;
  }
  return true;
}

std::optional<std::vector<BookInfo>> ReadScanRecord(const std::string& path) {
  std::string bytes;
  if (const ReadFailure failure = ReadFileBounded(path, kMaxScanRecordBytes, bytes); failure != ReadFailure::none) {
    // A missing file also gives nullopt, but without a report.
    if (failure != ReadFailure::missing)
      Diagnostics::Report("scan record: " + path + " is " + std::string(DescribeReadFailure(failure)));
    return std::nullopt;
  }
  std::string why;
  std::optional<std::vector<BookInfo>> books = DecodeScanRecord(bytes, &why);
  if (!books) Diagnostics::Report("scan record: " + path + " is unreadable: " + why);
  return books;
}

}  // namespace arbook
