#pragma once
// Zip archive backend (libzip) for asset bundles.
// Implements:
//   - the bundle archive service (BundleArchiveFormat, services/bundle_archive.h): zip files
//     with stored or deflated entries; each stored entry reports the file offset of its bytes.
// Hosts install it through hosts/common, before the first bundle is opened.
#include <memory>
#include <string>

#include "platform/services/bundle_archive.h"

namespace arbook::zip {

class ZipArchiveFormat final : public BundleArchiveFormat {
 public:
  ErrorOr<std::unique_ptr<BundleArchive>> Open(const std::string& path) const override;
};

// Opens a zip archive for reading, or says (in libzip's words) why the file is missing or is no
// consistent zip.
ErrorOr<std::unique_ptr<BundleArchive>> OpenArchive(const std::string& path);

}  // namespace arbook::zip
