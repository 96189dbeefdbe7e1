/*
 * Opens an archive of pictures and videos and hands out its assets as shared textures and clips.
 * Opening, on a worker or the caller's thread, goes through Open(), which measures the stored
 * videos and passes the archive and lengths to a new bundle. A load then turns a name into an
 * entry index, and that one index addresses the names, the lengths, the archive's entries and both
 * caches. One mutex covers loading, listing and Unload, and dropping the archive is what marks a
 * bundle as unloaded.
 */
#include "platform/services/asset_bundle.h"

#include <algorithm>
#include <exception>

#include "platform/engine/background_work.h"
#include "platform/media/picture_codec.h"

namespace arbook {

namespace {

// Changes ASCII letters only and ignores the locale, so the bytes of a UTF-8 name outside A to Z
// stay as they are.
std::string Lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// "coloring/pic01.png" -> "pic01": everything after the last '/', up to the last '.'.
std::string Stem(const std::string& path) {
  const auto slash = path.find_last_of('/');
  std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  const auto dot = file.find_last_of('.');
  // A dot in first place is kept, so ".png" stays ".png" instead of becoming empty; "a.b.png"
  // gives "a.b".
  if (dot != std::string::npos && dot > 0) file.resize(dot);
  return file;
}

bool EndsWith(const std::string& s, const std::string& tail) {
  // The size test comes first because the unsigned subtraction would wrap around for a name
  // shorter than the tail.
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool IsVideoName(const std::string& lowerPath) {
  return EndsWith(lowerPath, ".mp4") || EndsWith(lowerPath, ".webm") ||
         EndsWith(lowerPath, ".mkv") || EndsWith(lowerPath, ".mov");
}

bool IsPictureName(const std::string& lowerPath) { return EndsWith(lowerPath, ".png"); }

}  // namespace

// ---- the request ----

std::shared_ptr<AssetBundle> AssetBundleCreateRequest::assetBundle() {
  if (!done()) return nullptr;
  if (!taken_) {
    // A future gives its result only once, so the first call after done() moves it into bundle_
    // and later calls return that. The worker sets done just before it returns, so get() may still
    // wait a moment.
    taken_ = true;
    try {
      bundle_ = result_.get();
    } catch (const std::exception&) {
      bundle_ = nullptr;
    }
  }
  return bundle_;
}

// A request dropped while its worker runs waits for the worker, which only reads the file.
AssetBundleCreateRequest::~AssetBundleCreateRequest() = default;

// ---- opening ----

bool AssetBundle::ClearCache() { return true; }

std::shared_ptr<AssetBundle> AssetBundle::Open(const std::string& path, std::atomic<float>* progress) {
  const BundleArchiveFormat* format = Service<BundleArchiveFormat>::Get();
  if (!format || path.empty()) return nullptr;
  ErrorOr<std::unique_ptr<BundleArchive>> opened = format->Open(path);
  if (!opened) return nullptr;
  std::unique_ptr<BundleArchive> archive = std::move(opened).value();

  // Video lengths are read here, off the caller's thread, so that taking the clips of a bundle
  // later costs nothing but a look-up.
  const auto& entries = archive->entries();
  std::vector<std::size_t> videos;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].stored && IsVideoName(Lower(entries[i].name))) videos.push_back(i);
  }
  // One slot per archive entry, not per video, so an entry's index finds its length; entries that
  // were not measured stay empty.
  std::vector<std::optional<double>> lengths(entries.size());
  for (std::size_t k = 0; k < videos.size(); ++k) {
    const BundleEntry& e = entries[videos[k]];
    lengths[videos[k]] = VideoClip::ProbeLength(path, e.dataOffset, e.size);
    // The extra one in the divisor keeps the value below 1 until the worker finishes: three videos
    // give 0.25, 0.5 and 0.75.
    if (progress) progress->store(static_cast<float>(k + 1) / static_cast<float>(videos.size() + 1));
  }
  return std::make_shared<AssetBundle>(path, std::move(archive), std::move(lengths));
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(const std::string& path) {
  auto request = std::make_shared<AssetBundleCreateRequest>();
  AssetBundleCreateRequest* raw = request.get();
  // The request outlives its worker: its destructor waits on the future.
  try {
    auto token = std::make_shared<BackgroundWork::Token>();
    // The worker writes through the raw pointer, which holds because result_ is declared after
    // progress_ and done_ and is therefore destroyed, and waited on, before them.
    request->result_ = std::async(std::launch::async, [path, raw, token]() mutable -> std::shared_ptr<AssetBundle> {
      std::shared_ptr<AssetBundle> bundle;
      try {
        bundle = Open(path, &raw->progress_);
      } catch (const std::exception&) {
        bundle = nullptr;
      }
      raw->progress_.store(1.0f);
      // Stored after the progress, with release order, so a caller that sees done() also reads a
      // progress of 1.
      raw->done_.store(true, std::memory_order_release);
      // Counted until after "done", so a host never sees the work neither pending nor done.
      token.reset();
      return bundle;
    });
  } catch (const std::exception&) {
    // No thread to be had: the operation ends at once, without a bundle.
    std::promise<std::shared_ptr<AssetBundle>> none;
    // A future that is already filled lets assetBundle() take the same path as after a real
    // worker.
    none.set_value(nullptr);
    request->result_ = none.get_future();
    request->progress_.store(1.0f);
    request->done_.store(true, std::memory_order_release);
  }
  return request;
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& path) {
  try {
    return Open(path, nullptr);
  } catch (const std::exception&) {
    return nullptr;
  }
}

AssetBundle::AssetBundle(std::string path, std::unique_ptr<BundleArchive> archive,
                         std::vector<std::optional<double>> videoLengths)
    : path_(std::move(path)), archive_(std::move(archive)), videoLengths_(std::move(videoLengths)) {
  for (const BundleEntry& e : archive_->entries()) names_.push_back(Lower(e.name));
  // Gives every entry a slot even when fewer lengths were passed in, so LoadVideoClip can index
  // without a range check.
  videoLengths_.resize(names_.size());
}

AssetBundle::~AssetBundle() = default;

// ---- contents ----

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
  std::lock_guard lock(mutex_);
  if (!archive_) return {};
  return names_;
}

// A full path wins over a bare name, even one earlier in the archive, since the second pass runs
// only when the first finds nothing. "Pic01" finds "coloring/pic01.png" in the second pass, but
// "pic01.png" does not, as the stem has no extension.
std::optional<std::size_t> AssetBundle::Find(const std::string& name, bool video) const {
  const std::string key = Lower(name);
  auto kindMatches = [&](const std::string& n) { return video ? IsVideoName(n) : IsPictureName(n); };
  for (std::size_t i = 0; i < names_.size(); ++i) {
    if (names_[i] == key && kindMatches(names_[i])) return i;
  }
  for (std::size_t i = 0; i < names_.size(); ++i) {
    if (kindMatches(names_[i]) && Stem(names_[i]) == key) return i;
  }
  return std::nullopt;
}

TexturePtr AssetBundle::LoadTexture(const std::string& name) {
  std::lock_guard lock(mutex_);
  if (!archive_) return nullptr;
  const auto index = Find(name, false);
  if (!index) return nullptr;
  // Keyed by index, so the full path and the bare name share one texture.
  if (auto it = textures_.find(*index); it != textures_.end()) return it->second;
  const auto bytes = archive_->Read(*index);
  if (!bytes) return nullptr;
  const auto picture = DecodePng(*bytes);
  if (!picture) return nullptr;
  TexturePtr texture = MakeTexture(*picture, Stem(names_[*index]));
  // Only successes are kept; after a failed read or decode the next call tries again.
  if (texture) textures_[*index] = texture;
  return texture;
}

VideoClipPtr AssetBundle::LoadVideoClip(const std::string& name) {
  std::lock_guard lock(mutex_);
  if (!archive_) return nullptr;
  const auto index = Find(name, true);
  if (!index) return nullptr;
  if (auto it = clips_.find(*index); it != clips_.end()) return it->second;
  const BundleEntry& e = archive_->entries()[*index];
  if (!e.stored || !videoLengths_[*index]) return nullptr;
  auto clip = std::make_shared<VideoClip>();
  clip->name = Stem(names_[*index]);
  clip->length = *videoLengths_[*index];
  // The clip points at a byte range of the bundle file itself, so it needs the file to stay in
  // place but not the open archive.
  clip->path = path_;
  clip->offset = e.dataOffset;
  clip->size = e.size;
  clips_[*index] = clip;
  return clip;
}

void AssetBundle::Unload(bool) {
  // Waits for a load in progress on another thread, so the archive is not closed while it is being
  // read.
  std::lock_guard lock(mutex_);
  archive_.reset();
  textures_.clear();
  clips_.clear();
}

}  // namespace arbook
