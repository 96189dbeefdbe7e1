#pragma once
// The app's own assets, loaded once per process from the assets folder: the three UI fonts,
// the localization table, and the pictures and sounds the registry holds. A missing file is
// reported and replaced by a plain stand-in, so the app still starts. The screens built at
// start-up ask for most pictures one after another, so the pictures of the UI folders are
// decoded ahead on a few worker threads from the moment the assets load.
#include <map>
#include <memory>
#include <string>

#include "platform/media/audio_clip.h"
#include "platform/ui/font.h"
#include "platform/services/localization.h"
#include "platform/ui/sprite.h"

namespace arbook {

class AppAssets {
 public:
  // Loaded on first use from Application::assetsPath().
  static AppAssets& Get();
  // Drops what was loaded, so the next Get() reads the folder again (tests switch folders).
  static void Reset();
  AppAssets();
  ~AppAssets();

  FontPtr engFont, korFont, chnFont;
  LocalizationManager localization;

  // A picture from pictures/NAME.png under the assets folder; a named stand-in when missing.
  SpritePtr Picture(const std::string& name);
  // A sound from sounds/NAME.wav; a silent clip of one second when missing.
  AudioClipPtr Sound(const std::string& name);

 private:
  class DecodeAhead;
  void Load();
  std::string dir_;
  std::unique_ptr<DecodeAhead> ahead_;
  std::map<std::string, SpritePtr> pictures_;
  std::map<std::string, AudioClipPtr> sounds_;
};

}  // namespace arbook
