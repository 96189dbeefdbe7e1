#pragma once
// VideoManager: the page videos of the base scene. At its first frame it points the shared
// video player at the video texture and opens the video bundle file, then files each page's
// clip in its slot: (book - 1) * 9 + (page - 1), book 1 page 1 in slot 0, book 3 page 9 in 26.
// A clip missing from the bundle, or a bundle that cannot be opened, leaves slots empty.
#include <memory>
#include <string>
#include <vector>

#include "platform/services/asset_bundle.h"
#include "platform/engine/component.h"
#include "platform/media/video_clip.h"
#include "platform/media/video_player.h"

namespace arbook {

class VideoManager : public Component {
 public:
  const char* Kind() const override { return "VideoManager"; }

  static constexpr int kBooks = 3;
  static constexpr int kPagesPerBook = 9;

  // The slot of a page, both numbers 1-based.
  static int Slot(int book, int page) { return (book - 1) * kPagesPerBook + (page - 1); }
  // The clip name of a page: "BK" + two-digit book + "_" + two-digit page.
  static std::string ClipName(int book, int page);
  // The video bundle file: data directory + "/asset/" + "Video_BK".
  static std::string BundlePath();

  Ref<VideoPlayer> player;
  std::shared_ptr<AssetBundle> bundle;
  int clipCount = kBooks * kPagesPerBook;
  std::vector<VideoClipPtr> clips;
  // Set when BundleLoad has filed every clip it found (or found no bundle).
  bool loaded = false;

  Routine BundleLoad();

 protected:
  void OnFirstFrame() override;
};

}  // namespace arbook
