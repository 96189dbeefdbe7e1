#pragma once
// Zip archive backend (libzip) for asset bundles.
// Implements:
//   - AssetBundle's archive opener (platform/asset_bundle.h): zip files with stored or
//     deflated entries; each stored entry reports the file offset of its bytes.
// Install() once from a host's main or a test fixture, before the first bundle is opened.
#include <memory>
#include <string>

#include "platform/services/asset_bundle.h"

namespace arbook::zip {

void Install();

// Opens a zip archive for reading; null when the file is missing or is no consistent zip.
std::unique_ptr<BundleArchive> OpenArchive(const std::string& path);

}  // namespace arbook::zip
