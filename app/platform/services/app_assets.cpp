#include "platform/services/app_assets.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <unordered_map>

#include "platform/services/application.h"
#include "platform/engine/atomic_file.h"
#include "platform/engine/diagnostics.h"
#include "platform/media/picture_codec.h"
#include "platform/media/wav.h"

namespace arbook {

namespace {

std::unique_ptr<AppAssets>& Instance() {
  static std::unique_ptr<AppAssets> a;
  return a;
}

// A plain, visible stand-in for a picture that is missing: a soft colour derived from the name.
SpritePtr StandIn(const std::string& name) {
  unsigned h = 2166136261u;
  for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  auto tex = Texture2D::Create(64, 64);
  std::vector<Color32> px(64 * 64, Color32{static_cast<std::uint8_t>(160 + h % 90),
                                           static_cast<std::uint8_t>(160 + (h >> 8) % 90),
                                           static_cast<std::uint8_t>(160 + (h >> 16) % 90), 255});
  tex->SetPixels32(px);
  tex->Apply();
  tex->name = name;
  return Sprite::Create(tex, name);
}

std::string BaseName(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The folders whose pictures the screens show; each picture is asked for as "FOLDER/NAME".
constexpr const char* kAheadFolders[] = {"ui", "covers", "titles", "shadeTxts"};
constexpr unsigned kMostWorkers = 4;

}  // namespace

// Pictures decoded on worker threads before they are asked for. A picture asked for before a
// worker has taken it is decoded at once by the asker instead, so asking never waits behind
// the queue; one a worker is decoding is waited for.
class AppAssets::DecodeAhead {
 public:
  DecodeAhead(const std::string& dir, const PictureCodec* codec) : codec_(codec) {
    // Folder by folder as listed, each in name order: the UI folder first, as the first
    // screens show its pictures.
    for (const char* folder : kAheadFolders) {
      const std::size_t first = entries_.size();
      std::error_code ec;
      for (const auto& file : std::filesystem::directory_iterator(dir + "/" + folder, ec)) {
        if (file.path().extension() != ".png") continue;
        auto e = std::make_unique<Entry>();
        e->name = std::string(folder) + "/" + file.path().stem().string();
        e->path = file.path().string();
        entries_.push_back(std::move(e));
      }
      std::sort(entries_.begin() + static_cast<std::ptrdiff_t>(first), entries_.end(),
                [](const auto& a, const auto& b) { return a->name < b->name; });
    }
    for (auto& e : entries_) byName_[e->name] = e.get();
    if (!codec_ || entries_.empty()) return;
    const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
    const unsigned workers = std::min<unsigned>({kMostWorkers, cores - 1, static_cast<unsigned>(entries_.size())});
    for (unsigned i = 0; i < workers; ++i) workers_.emplace_back([this] { Work(); });
  }
  ~DecodeAhead() {
    stop_ = true;
    for (auto& t : workers_) t.join();
  }

  // True when `name` is one of the pictures decoded ahead; `out` then holds its picture, or
  // nothing when the file could not be read or decoded.
  bool Take(const std::string& name, std::optional<arbook::Picture>& out) {
    auto it = byName_.find(name);
    if (it == byName_.end() || !codec_) return false;
    Entry& e = *it->second;
    if (Claim(e)) {
      Decode(e);
    } else {
      std::unique_lock lock(mutex_);
      done_.wait(lock, [&] { return e.state.load() == kDone; });
    }
    out = std::move(e.picture);
    e.picture.reset();
    return true;
  }

 private:
  enum : int { kQueued, kTaken, kDone };
  struct Entry {
    std::string name, path;
    std::atomic<int> state{kQueued};
    std::optional<arbook::Picture> picture;
  };

  static bool Claim(Entry& e) {
    int queued = kQueued;
    return e.state.compare_exchange_strong(queued, kTaken);
  }

  void Decode(Entry& e) {
    std::string bytes;
    std::optional<arbook::Picture> picture;
    if (ReadWholeFile(e.path, bytes))
      picture = codec_->DecodePng({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    {
      std::lock_guard lock(mutex_);
      e.picture = std::move(picture);
      e.state = kDone;
    }
    done_.notify_all();
  }

  void Work() {
    while (!stop_) {
      const std::size_t i = next_++;
      if (i >= entries_.size()) return;
      if (Claim(*entries_[i])) Decode(*entries_[i]);
    }
  }

  const PictureCodec* codec_;
  std::vector<std::unique_ptr<Entry>> entries_;
  std::unordered_map<std::string, Entry*> byName_;
  std::mutex mutex_;
  std::condition_variable done_;
  std::atomic<std::size_t> next_{0};
  std::atomic<bool> stop_{false};
  std::vector<std::thread> workers_;
};

AppAssets::AppAssets() = default;
AppAssets::~AppAssets() = default;

AppAssets& AppAssets::Get() {
  if (!Instance()) {
    Instance() = std::make_unique<AppAssets>();
    Instance()->Load();
  }
  return *Instance();
}

void AppAssets::Reset() {
  if (Instance()) LocalizationManager::SetCurrent(nullptr);
  Instance().reset();
}

void AppAssets::Load() {
  dir_ = Application::assetsPath();
  ahead_ = std::make_unique<DecodeAhead>(dir_, Service<PictureCodec>::Get());
  localization.LoadFromFile(dir_ + "/localization.tsv");
  LocalizationManager::SetCurrent(&localization);

  // fonts.txt: language, font name, source path; the file itself was staged into fonts/.
  std::string text;
  ReadWholeFile(dir_ + "/fonts.txt", text);
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream parts(line);
    std::string lang, name, source;
    if (!std::getline(parts, lang, '\t') || !std::getline(parts, name, '\t') || !std::getline(parts, source)) continue;
    FontPtr font = Font::Load(name, dir_ + "/fonts/" + BaseName(source));
    if (!font->loaded()) Diagnostics::Report("assets: font " + name + ": " + font->error());
    if (lang == "eng") engFont = font;
    if (lang == "kor") korFont = font;
    if (lang == "chn") chnFont = font;
  }
  if (!engFont) engFont = Font::Load("English", "");
  if (!korFont) korFont = Font::Load("Korean", "");
  if (!chnFont) chnFont = Font::Load("Chinese", "");
}

SpritePtr AppAssets::Picture(const std::string& name) {
  auto it = pictures_.find(name);
  if (it != pictures_.end()) return it->second;
  SpritePtr sprite;
  std::optional<arbook::Picture> pic;
  if (!ahead_ || !ahead_->Take(name, pic)) {
    std::string bytes;
    if (ReadWholeFile(dir_ + "/" + name + ".png", bytes))
      pic = DecodePng({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  }
  if (pic) sprite = Sprite::Create(MakeTexture(std::move(*pic), BaseName(name)), BaseName(name));
  if (!sprite) {
    Diagnostics::Report("assets: picture " + name + " missing; using a stand-in");
    sprite = StandIn(BaseName(name));
  }
  pictures_[name] = sprite;
  return sprite;
}

AudioClipPtr AppAssets::Sound(const std::string& name) {
  auto it = sounds_.find(name);
  if (it != sounds_.end()) return it->second;
  AudioClipPtr clip = ReadWav(dir_ + "/" + name + ".wav", BaseName(name));
  if (!clip) {
    Diagnostics::Report("assets: sound " + name + " missing; using silence");
    clip = AudioClip::Create(BaseName(name), 44100, 1, 44100);
  }
  sounds_[name] = clip;
  return clip;
}

}  // namespace arbook
