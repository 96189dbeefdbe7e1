/*
 * Saves the scanned books to one file and loads them back, leaving the byte layout to the codec.
 * Failures to encode, write, read or decode go to the diagnostics channel.
 */
#include "scan/scan_record.h"

#include <cstdint>
#include <filesystem>
#include <system_error>

#include "platform/engine/atomic_file.h"
#include "platform/engine/diagnostics.h"
#include "scan/scan_record_codec.h"

namespace arbook {

bool WriteScanRecord(const std::string& path, const std::vector<BookInfo>& books) {
  std::string bytes = EncodeScanRecord(books);
  // Empty bytes mean the encoding failed; writing them would replace a good record with an empty
  // file.
  if (bytes.empty() || !WriteFileAtomically(path, bytes)) {
    Diagnostics::Report("scan record: cannot write " + path);
    return false;
  }
  return true;
}

std::optional<std::vector<BookInfo>> ReadScanRecord(const std::string& path) {
  std::error_code ec;
  // A failed check also gives false, so it ends here unreported, as a missing file does.
  if (!std::filesystem::exists(path, ec)) return std::nullopt;
  std::uintmax_t size = std::filesystem::file_size(path, ec);
  std::string bytes;
  // An oversized file is not loaded, and ec stays clear so that the size check below reports it.
  if (!ec && size <= kMaxScanRecordBytes && !ReadWholeFile(path, bytes)) ec = std::make_error_code(std::errc::io_error);
  if (ec) {
    Diagnostics::Report("scan record: cannot read " + path);
    return std::nullopt;
  }
  // Checked again after reading: the file may have grown in between.
  if (size > kMaxScanRecordBytes || bytes.size() > kMaxScanRecordBytes) {
    Diagnostics::Report("scan record: " + path + " is too large");
    return std::nullopt;
  }
  std::string why;
  std::optional<std::vector<BookInfo>> books = DecodeScanRecord(bytes, &why);
  if (!books) Diagnostics::Report("scan record: " + path + " is unreadable: " + why);
  return books;
}

}  // namespace arbook
