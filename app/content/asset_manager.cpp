#include "content/asset_manager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>

#include "content/bundle_file.h"
#include "content/video_manager.h"
#include "core/data.h"
#include "platform/engine/diagnostics.h"
#include "platform/engine/engine.h"
#include "platform/media/video_player.h"
#include "platform/services/application.h"
#include "platform/services/ar_kit.h"
#include "platform/services/asset_bundle.h"
#include "platform/services/audio_clip_request.h"
#include "platform/services/settings.h"
#include "platform/engine/service.h"

namespace arbook {

namespace {

// Content names become parts of file paths, so only letters, digits and '_' are let through.
bool SafeName(const std::string& name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

// The part after the first underscore, or nothing.
std::string AfterUnderscore(const std::string& name) {
  const auto us = name.find('_');
  return us == std::string::npos ? std::string() : name.substr(us + 1);
}

// A whole-book entry name (three characters after the underscore) without its trailing "s".
std::string WithoutEntryMark(std::string name) {
  // Only the length is tested: "BK01_02s" has three characters after the underscore and becomes
  // "BK01_02", while "BK01_02" has two and stays as it is.
  if (AfterUnderscore(name).size() == 3) name.pop_back();
  return name;
}

// The whole text as a decimal number, or nothing.
std::optional<int> Number(std::string_view text) {
  int value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Leftover characters count as a failure, so "02" gives 2 but "02s" gives nothing.
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

// The page number after the underscore; 0 when there is none.
int PageNumber(const std::string& pageName) { return Number(AfterUnderscore(pageName)).value_or(0); }

bool FileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

VideoPlayer* SharedPlayer(VideoManager* videos) {
  if (!videos) return nullptr;
  // The manager's own reference comes first; the component on its object is the fallback, and the
  // result may still be null.
  if (VideoPlayer* player = videos->player.get()) return player;
  return videos->object()->GetComponent<VideoPlayer>();
}

ObjectTracker* Tracker() {
  ArKit* kit = Service<ArKit>::Get();
  return kit ? kit->GetObjectTracker() : nullptr;
}

}  // namespace

// Until this has run the static paths are empty, and CheckRec would look for recordings in the
// wrong place.
void AssetManager::OnCreate() {
  persPath = Application::persistentDataPath() + "/";
  recPath = persPath + "record/";
  recUrl = "file://" + recPath;
}

int AssetManager::VideoSlot(const std::string& pageName) {
  const std::string name = WithoutEntryMark(pageName);
  const auto us = name.find('_');
  if (us == std::string::npos || name.compare(0, 2, "BK") != 0) return -1;
  // The "BK" test puts the underscore at index 2 or later, so us - 2 cannot wrap. "BK_01" gives an
  // empty book number and ends in -1.
  const auto book = Number(std::string_view(name).substr(2, us - 2));
  const auto page = Number(std::string_view(name).substr(us + 1));
  if (!book || !page || *book < 1 || *page < 1 || *book > 99 || *page > 99) return -1;
  // Same as (book - 1) * 9 + (page - 1): "BK02_03" gives 18 + 3 - 10 = 11.
  return *book * 9 + *page - 10;
}

// ---- loading ----

Routine AssetManager::LoadCoroutine(std::string contName, std::function<void(std::vector<ScanData>)> done) {
  AssetBundle::ClearCache();
  std::vector<ScanData> list;

  // The callbacks of the look-ups write here; shared so that they never outlive it.
  struct Load {
    std::vector<ScanData> entries;
    // A null clip or player is a valid answer, so arrival has its own flags; a wait that tested
    // the pointers might never end.
    std::vector<bool> videoReady, recordReady;
  };
  auto load = std::make_shared<Load>();

  // An underscore marks a single page, such as "BK01_02"; a name without one is taken as a whole
  // book.
  if (contName.find('_') != std::string::npos) {
    load->entries.resize(1);
    load->videoReady.assign(1, false);
    load->recordReady.assign(1, false);
    load->entries[0].pageName = contName;
    StartRoutine(ReturnVideo(
        contName,
        [load](VideoClipPtr clip) {
          load->entries[0].clip = std::move(clip);
          load->videoReady[0] = true;
        },
        [load](float length) { load->entries[0].length = length; }));
    if (CheckRec(contName)) {
      StartRoutine(ReturnRecord(contName, [load](AudioSource* player) {
        load->entries[0].record = player;
        load->recordReady[0] = true;
      }));
    } else {
      load->entries[0].record = nullptr;
      load->recordReady[0] = true;
    }
    while (!(load->videoReady[0] && load->recordReady[0])) co_await EndOfFrame();
    list.push_back(load->entries[0]);
    if (done) done(std::move(list));
    co_return;
  }

  const std::size_t count = pages.size();
  // Sized once before a look-up starts, because the callbacks write by index and may run at
  // different times.
  load->entries.resize(count);
  load->videoReady.assign(count, false);
  load->recordReady.assign(count, false);
  // One missing recording means no page of the book uses one.
  const bool useRecords = CheckRec(contName);
  for (std::size_t i = 0; i < count; ++i) {
    // The added "s" makes three characters after the underscore, which keeps ReturnVideo from
    // setting this clip on the shared player. The length callback below cuts it off again.
    const std::string entryName = contName + "_" + pages[i] + "s";
    load->entries[i].pageName = entryName;
    StartRoutine(ReturnVideo(
        entryName,
        [load, i](VideoClipPtr clip) {
          load->entries[i].clip = std::move(clip);
          load->videoReady[i] = true;
        },
        [load, i, entryName](float length) {
          load->entries[i].length = length;
          load->entries[i].pageName = entryName.substr(0, entryName.size() - 1);
        }));
    // Spreads the look-ups over time, one page per frame.
    co_await EndOfFrame();
    if (useRecords) {
      StartRoutine(ReturnRecord(entryName, [load, i](AudioSource* player) {
        load->entries[i].record = player;
        load->recordReady[i] = true;
      }));
    } else {
      load->entries[i].record = nullptr;
      load->recordReady[i] = true;
    }
  }
  // The test comes before the wait, and the load goes on after the wait of a passed test.
  while (true) {
    bool complete = true;
    for (std::size_t i = 0; i < count; ++i) complete = complete && load->videoReady[i] && load->recordReady[i];
    co_await EndOfFrame();
    if (complete) break;
  }
  list = load->entries;
  // The names have lost their "s" by now, so PageNumber reads 3 from "BK01_03"; with the mark left
  // on, every page would count as 0.
  std::sort(list.begin(), list.end(),
            [](const ScanData& a, const ScanData& b) { return PageNumber(a.pageName) < PageNumber(b.pageName); });
  if (done) done(std::move(list));
}

// ---- look-ups ----

bool AssetManager::CheckRec(const std::string& contName) {
  if (!SafeName(contName)) return false;
  const auto us = contName.find('_');
  if (us != std::string::npos) {
    const std::string path = recPath + contName.substr(0, us) + "/" + contName + ".wav";
    if (FileExists(path)) return true;
    // A folder or a FIFO in the recording's place is no recording, and is never opened.
    if (std::error_code ec; std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found && !ec)
      Diagnostics::Report("recording: " + path + " is not a regular file");
    return false;
  }
  for (const char* page : pages)
    if (!FileExists(recPath + contName + "/" + contName + "_" + page + ".wav")) return false;
  return true;
}

Routine AssetManager::ReturnVideo(std::string pageName, std::function<void(VideoClipPtr)> doneVid,
                                  std::function<void(float)> doneLen) {
  // Must be read before the next line cuts the mark, after which page names and whole-book entries
  // look alike.
  const bool pageContent = AfterUnderscore(pageName).size() == 2;
  pageName = WithoutEntryMark(std::move(pageName));
  const int slot = VideoSlot(pageName);
  VideoClipPtr clip;
  // Wait while the collection fills; a slot still empty once it has loaded stays empty.
  while (true) {
    // Looked up anew on each pass, so a manager that is gone after a frame's wait ends the loop
    // without a clip.
    VideoManager* videos = Data::videoManager();
    if (!videos) break;
    // Tested before the loaded flag, so a page whose slot is already filled need not wait for the
    // rest of the collection. A name with slot -1 waits until loading ends and then gets no clip.
    if (slot >= 0 && slot < static_cast<int>(videos->clips.size()) && videos->clips[slot]) {
      clip = videos->clips[slot];
      break;
    }
    if (videos->loaded) break;
    co_await EndOfFrame();
  }
  if (VideoPlayer* player = SharedPlayer(Data::videoManager())) {
    if (pageContent && clip) player->SetClip(clip);
    if (player->isPlaying()) player->Play();
  }
  // The length goes first: LoadCoroutine takes the clip's arrival as the end of the look-up, and
  // its entry must hold length and final name by then.
  if (doneLen) doneLen(clip ? static_cast<float>(clip->length) : 0.0f);
  if (doneVid) doneVid(clip);
}

namespace {

// A recording covers its page's length in whole seconds at 44100 Hz; a file declaring more
// than the longest page (with a few seconds to spare) is not one of them and is not read.
std::uint64_t LongestRecordingFrames() {
  constexpr double kSpareSeconds = 5, kWithoutPages = 600;
  double longest = 0;
  if (Data::data())
    if (VideoManager* videos = Data::videoManager())
      for (const VideoClipPtr& clip : videos->clips)
        if (clip) longest = std::max(longest, clip->length);
  const double seconds = longest > 0 ? std::ceil(longest) + kSpareSeconds : kWithoutPages;
  return static_cast<std::uint64_t>(seconds * 44100);
}

}  // namespace

Routine AssetManager::ReturnRecord(std::string pageName, std::function<void(AudioSource*)> done) {
  pageName = WithoutEntryMark(std::move(pageName));
  const auto us = pageName.find('_');
  Object* target = SafeName(pageName) && us != std::string::npos && Engine::Current()
                       ? Engine::Current()->FindObject(pageName, true)
                       : nullptr;
  if (!target) {
    if (done) done(nullptr);
    co_return;
  }
  if (AudioSource* player = target->GetComponent<AudioSource>()) {
    if (done) done(player);
    co_return;
  }
  Ref<AudioSource> player = target->AddComponent<AudioSource>();
  auto request = AudioClipRequest::Get(recUrl + pageName.substr(0, us) + "/" + pageName + ".wav", LongestRecordingFrames());
  while (!request->done()) co_await NextFrame();
  AudioClipPtr clip = request->clip();
  if (!clip && request->error().find(": missing") == std::string::npos) Diagnostics::Report("recording: " + request->error());
  if (player && !clip) {
    // A player without its recording would be handed out by every later load; a later load
    // tries the file again instead.
    Destroy(player.get());
    player.reset();
  }
  if (player) player->SetClip(clip);
  if (done) done(player.get());
}

// ---- tracker switch ----

void AssetManager::ActivateTracker(bool activate) {
  ObjectTracker* tracker = Tracker();
  if (!tracker) return;
  if (activate)
    tracker->Start();
  else
    tracker->Stop();
}

// Also false when there is no AR kit or no tracker.
bool AssetManager::GetTrackerState() {
  ObjectTracker* tracker = Tracker();
  return tracker && tracker->IsActive();
}

// ---- bundle download ----

std::string AssetManager::downLink() { return Settings::Current().ContentBundleUrl(""); }

std::string AssetManager::VideoFilePath() {
  return Application::persistentDataPath() + "/asset/" + videoFile;
}

bool AssetManager::CheckFile() { return BundleFile::Exists(VideoFilePath()); }

Routine AssetManager::DownloadFile(std::function<void(float)> percent, std::function<void()> done) {
  const std::string path = VideoFilePath();
  bool fetched = false;
  if (percent) percent(0);
  // Fetch writes its outcome through the pointer; fetched lives in this routine's frame, which
  // stays alive while it waits here.
  co_await BundleFile::Fetch(downLink() + videoFile, path, percent, &fetched);
  if (fetched) {
    if (percent) percent(1);
    BundleFile::Replace(path);
  }
  // Called on both outcomes, so a caller waiting for the download is not left hanging after a
  // failure.
  if (done) done();
}

}  // namespace arbook
