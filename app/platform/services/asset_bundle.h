#pragma once
// Asset bundles: archives of pictures and videos the app opens from its data directory.
//
//   auto op = AssetBundle::LoadFromFileAsync(path);
//   while (!op->done()) co_await EndOfFrame();
//   std::shared_ptr<AssetBundle> bundle = op->assetBundle();   // null when it failed to open
//
// Opening reads the archive's index and the length of every stored video on a worker thread;
// everything else runs on the caller's thread. A file that is missing, truncated or no archive
// gives a null bundle.
//
// Names. GetAllAssetNames() lists the asset paths in archive order, in lower case (so
// "coloring/Pic01.png" reads "coloring/pic01.png"). LoadTexture and LoadVideoClip take either
// such a path or the bare asset name (the file name without folder and extension, "pic01");
// both compare letters without regard to case, and the first matching asset in archive order
// wins. LoadTexture only looks at ".png" assets, LoadVideoClip only at videos (".mp4", ".webm",
// ".mkv", ".mov") that are stored without compression, so that a player can read them in place.
// Names are only ever used as keys: nothing in a bundle becomes a path on disk.
//
// Objects taken from a bundle are shared: they stay valid after Unload and after the bundle is
// gone. Asking twice for the same asset gives the same object.
//
// The archive format is read by the bundle archive service (Service<BundleArchiveFormat>,
// bundle_archive.h), which a host installs in hosts/common (the libzip backend); pictures and
// video lengths need the picture codec and video probe services (picture_codec.h, video_clip.h).
#include <atomic>
#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/texture.h"
#include "platform/media/video_clip.h"
#include "platform/services/bundle_archive.h"

namespace arbook {

class AssetBundle;

// The operation LoadFromFileAsync returns; poll done() once per frame.
class AssetBundleCreateRequest {
 public:
  bool done() const { return done_.load(std::memory_order_acquire); }
  // 0 until the index is read, then the share of videos measured; 1 when done.
  float progress() const { return progress_.load(std::memory_order_relaxed); }
  // The opened bundle once done(); null before, and null when opening failed.
  std::shared_ptr<AssetBundle> assetBundle();

  ~AssetBundleCreateRequest();

 private:
  friend class AssetBundle;
  std::atomic<bool> done_{false};
  std::atomic<float> progress_{0.0f};
  std::future<std::shared_ptr<AssetBundle>> result_;
  std::shared_ptr<AssetBundle> bundle_;
  bool taken_ = false;
};

class AssetBundle {
 public:
  static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(const std::string& path);
  // The same, on the caller's thread.
  static std::shared_ptr<AssetBundle> LoadFromFile(const std::string& path);
  // Empties the download cache of bundles. Bundles are always read from their files here, so
  // there is nothing to drop; true means the cache is empty.
  static bool ClearCache();

  // Asset paths in archive order, lower case; empty after Unload.
  std::vector<std::string> GetAllAssetNames() const;
  // The picture, named after the asset without folder and extension; null when there is no such
  // picture, it cannot be decoded, or the bundle was unloaded.
  TexturePtr LoadTexture(const std::string& name);
  // The video clip (see VideoClip); null when there is no such stored video, its length cannot
  // be read, or the bundle was unloaded.
  VideoClipPtr LoadVideoClip(const std::string& name);
  // Closes the archive. Objects already taken stay valid either way: they are shared, so
  // unloadAllLoadedObjects only drops the bundle's own references to them.
  void Unload(bool unloadAllLoadedObjects);

  const std::string& path() const { return path_; }

  AssetBundle(std::string path, std::unique_ptr<BundleArchive> archive,
              std::vector<std::optional<double>> videoLengths);
  ~AssetBundle();

 private:
  static std::shared_ptr<AssetBundle> Open(const std::string& path, std::atomic<float>* progress);
  std::optional<std::size_t> Find(const std::string& name, bool video) const;

  std::string path_;
  mutable std::mutex mutex_;  // the archive reader is not reentrant
  std::unique_ptr<BundleArchive> archive_;
  std::vector<std::string> names_;                     // lower case, archive order
  std::vector<std::optional<double>> videoLengths_;    // per entry, for stored videos
  std::map<std::size_t, TexturePtr> textures_;
  std::map<std::size_t, VideoClipPtr> clips_;
};

}  // namespace arbook
