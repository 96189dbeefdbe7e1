#pragma once
// AssetManager: the page media store of the base scene. This file holds its part in the
// bundle handling: the fallback download of the video bundle that start-up runs when the
// bundle file is still missing after the bundle steps.
#include <functional>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/routine.h"

namespace arbook {

class AssetManager : public Component {
 public:
  const char* Kind() const override { return "AssetManager"; }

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
};

}  // namespace arbook
