#pragma once
// The bundle archive service: reads the archive format asset bundles are stored in. A host
// installs the libzip backend in hosts/common; AssetBundle opens every file through it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/error_or.h"
#include "platform/engine/service.h"

namespace arbook {

// One asset of an archive as the archive backend lists it.
struct BundleEntry {
  std::string name;              // path inside the archive, as stored
  bool stored = false;           // kept uncompressed at dataOffset, so it can be read in place
  std::uint64_t dataOffset = 0;  // first byte of the entry's data in the file (stored entries)
  std::uint64_t size = 0;        // uncompressed size
};

// An opened archive; implemented by an archive backend. Used by one thread at a time.
class BundleArchive {
 public:
  virtual ~BundleArchive() = default;
  // Files of the archive (no folders), in archive order.
  virtual const std::vector<BundleEntry>& entries() const = 0;
  // All bytes of entry index; nullopt when they cannot be read or fail their check.
  virtual std::optional<std::vector<std::uint8_t>> Read(std::size_t index) = 0;
};

class BundleArchiveFormat {
 public:
  static constexpr const char* kServiceName = "bundle archives";
  virtual ~BundleArchiveFormat() = default;
  // The archive at path, opened for reading (never null), or why not: the file is missing or
  // no archive of this format. Any thread.
  virtual ErrorOr<std::unique_ptr<BundleArchive>> Open(const std::string& path) const = 0;
};

}  // namespace arbook
