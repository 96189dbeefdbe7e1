// The bundle steps of start-up: checking each bundle file against the server, downloading it
// when it is missing, stale or does not open, and loading both bundles once.
#include <charconv>

#include "content/bundle_file.h"
#include "core/data.h"
#include "platform/services/application.h"
#include "platform/services/debug_log.h"
#include "platform/engine/engine.h"
#include "shell/splash_manager.h"

namespace arbook {

Routine SplashManager::CheckColoringBundle(ExistsCallback exists, ProgressCallback progressCb, DoneCallback done) {
  co_await CheckBundle(coloringName, std::move(exists), std::move(progressCb), std::move(done));
  Data::SetIsFirstPlay(false);
}

Routine SplashManager::CheckVideoBundle(ExistsCallback exists, ProgressCallback progressCb, DoneCallback done) {
  co_await CheckBundle(videoName, std::move(exists), std::move(progressCb), std::move(done));
  Data::SetIsFirstPlay(false);
}

Routine SplashManager::CheckBundle(std::string name, ExistsCallback exists, ProgressCallback progressCb,
                                   DoneCallback done) {
  const std::string file = path + name;
  const bool online = Application::internetReachability() != NetworkReachability::NotReachable;
  // A usable old file is what start-up falls back on when a download fails.
  bool usable = false;

  if (BundleFile::Exists(file)) {
    if (name == videoName) DebugLog::Log(file);
    // A file that does not open counts as stale online and as missing offline.
    co_await BundleFile::CheckOpens(file, &usable);
    if (!online) {
      if (exists) exists(usable);
      if (!usable) ShowWarning();
      co_return;
    }
    if (usable) {
      const std::int64_t localSize = BundleFile::Size(file);
      std::optional<std::int64_t> serverSize;
      co_await BundleFile::QueryLength(url() + name, &serverSize);
      // No answer, an error answer or no usable length keep the file: it is the best there is.
      if (!serverSize || *serverSize == 0 || *serverSize == localSize) {
        if (exists) exists(true);
        co_return;
      }
    }
    if (exists) exists(false);
  } else {
    if (exists) exists(false);
    if (!online) {
      ShowWarning();
      co_return;
    }
  }

  // The old file stays in place until the new one has arrived whole.
  bool fetched = false;
  co_await BundleFile::Fetch(url() + name, file, progressCb, &fetched);
  if (fetched) {
    if (progressCb) progressCb(1);
    if (BundleFile::Replace(file)) usable = true;
  }
  if (usable) {
    if (done) done();
  } else {
    ShowWarning();
  }
}

Routine SplashManager::LoadColoringBundle(BundleCallback done) { return LoadBundle(coloringName, false, std::move(done)); }

Routine SplashManager::LoadVideoBundle(BundleCallback done) { return LoadBundle(videoName, true, std::move(done)); }

Routine SplashManager::LoadBundle(std::string name, bool video, BundleCallback done) {
  auto request = AssetBundle::LoadFromFileAsync(path + name);
  float spent = 0;
  while (!request->done()) {
    co_await EndOfFrame();
    spent += Time::deltaTime();
  }
  if (video) {
    char seconds[32];
    auto end = std::to_chars(seconds, seconds + sizeof seconds, spent).ptr;
    DebugLog::Log("Spend Time = " + std::string(seconds, end));
  }
  std::shared_ptr<AssetBundle> bundle = request->assetBundle();
  co_await NextFrame();
  if (done) done(bundle);
  // The base scene opens the file again for itself; what was taken from it stays valid.
  if (video && bundle) bundle->Unload(false);
}

}  // namespace arbook
