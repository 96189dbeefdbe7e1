#include "content/asset_manager.h"

#include "content/bundle_file.h"
#include "core/data.h"
#include "platform/services/application.h"
#include "platform/services/settings.h"

namespace arbook {

std::string AssetManager::downLink() { return Settings::Current().ContentBundleUrl(""); }

std::string AssetManager::VideoFilePath() {
  return Application::persistentDataPath() + "/asset/" + videoFile;
}

bool AssetManager::CheckFile() { return BundleFile::Exists(VideoFilePath()); }

Routine AssetManager::DownloadFile(std::function<void(float)> percent, std::function<void()> done) {
  const std::string path = VideoFilePath();
  bool fetched = false;
  if (percent) percent(0);
  co_await BundleFile::Fetch(downLink() + videoFile, path, percent, &fetched);
  if (fetched) {
    if (percent) percent(1);
    BundleFile::Replace(path);
  }
  if (done) done();
}

}  // namespace arbook
