#pragma once
// AssetManager: the page media store of the base scene. It knows how book pages are named,
// where each page's video and the user's recording of it are found, and gathers a page or a
// whole book into ScanData records for playback. It also holds the AR object tracker switch
// and the fallback download of the video bundle, which start-up runs when the bundle file is
// still missing after the bundle steps.
//
// Sections: content names and paths - loading - look-ups - tracker switch - bundle download.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/scan_data.h"
#include "platform/engine/component.h"
#include "platform/engine/routine.h"
#include "platform/media/audio_source.h"
#include "platform/media/video_clip.h"

namespace arbook {

class AssetManager : public Component {
 public:
  const char* Kind() const override { return "AssetManager"; }

  // ---- content names and paths ----
  // The page numbers of a book; every loop over a book's pages runs over this table.
  static constexpr std::array<const char*, 9> pages = {"01", "02", "03", "04", "05", "06", "07", "08", "09"};
  // The persistent data directory followed by "/", its "record/" folder, and that folder as a
  // "file://" address; set when the store object is created.
  static inline std::string persPath, recPath, recUrl;

  // The video clip slot of a page content name (or whole-book entry name): (book - 1) * 9 +
  // (page - 1); -1 when the name has no book and page numbers.
  static int VideoSlot(const std::string& pageName);

  // ---- loading ----
  // Gathers `contName` (a page content name or a book name) and calls `done` once with the
  // list: one entry for a page, nine in page order for a book. Runs on this object.
  Routine LoadCoroutine(std::string contName, std::function<void(std::vector<ScanData>)> done);

  // ---- look-ups ----
  // For a page: whether its recording file exists; for a book: whether all nine exist.
  static bool CheckRec(const std::string& contName);
  // Finds the page's clip in the video collection, waiting while the collection fills, and
  // sets it on the shared video player for a page content name (never for a whole-book
  // entry); then `doneLen` with its length in seconds and `doneVid` with the clip. A slot that
  // stays empty once the collection has loaded gives length 0 and no clip.
  static Routine ReturnVideo(std::string pageName, std::function<void(VideoClipPtr)> doneVid,
                             std::function<void(float)> doneLen);
  // Gives the page's target object an audio player holding the page's recording, or hands
  // over the one it already has; `done` gets the player, or null when there is no object of
  // that name or the recording cannot be read.
  static Routine ReturnRecord(std::string pageName, std::function<void(AudioSource*)> done);

  // ---- tracker switch ----
  // True starts the AR kit's object tracker, false stops it.
  static void ActivateTracker(bool activate);
  static bool GetTrackerState();

  // ---- bundle download ----
  // File name of the video bundle.
  static constexpr const char* videoFile = "Video_BK";
  // The content server's bundle folder: its base address followed by "bk/" (the same
  // address the start-up checks use). Read from the settings, which hosts fill before start.
  static std::string downLink();
  // The video bundle file: data directory + "/asset/" + videoFile.
  static std::string VideoFilePath();

  // Whether the video bundle file exists.
  static bool CheckFile();
  // Downloads the video bundle to its file: `percent` gets 0 once the request is sent, the
  // download fraction every frame while it runs and 1 when it has arrived, before the file is
  // replaced; `done` is called once, after the file is in place. A failed download or an
  // error answer keeps the old file (if any) and skips the 1: `done` still comes, and
  // CheckFile tells whether there is a bundle.
  static Routine DownloadFile(std::function<void(float)> percent, std::function<void()> done);

 protected:
  void OnCreate() override;
};

}  // namespace arbook
