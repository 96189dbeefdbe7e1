/*
 * Prepares page videos for playback. The first frame wires the player to the registry's texture,
 * then a routine waits across frames for the bundle, fills the clip table and raises loaded last.
 */
#include "content/video_manager.h"

#include <cstdio>

#include "core/data.h"
#include "platform/services/application.h"
#include "platform/engine/engine.h"

namespace arbook {

std::string VideoManager::ClipName(int book, int page) {
  char name[16];
  std::snprintf(name, sizeof name, "BK%02d_%02d", book, page);
  return name;
}

std::string VideoManager::BundlePath() { return Application::persistentDataPath() + "/asset/" + "Video_BK"; }

void VideoManager::OnFirstFrame() {
  player = object()->GetComponent<VideoPlayer>();
  if (player) {
    player->renderMode = VideoRenderMode::RenderTexture;
    if (Data* data = Data::data()) player->targetTexture = data->t_VideoTexture;
  }
  StartRoutine(BundleLoad());
}

Routine VideoManager::BundleLoad() {
  // Sized before the first wait, so the slots exist and read null while the bundle is still
  // opening.
  clips.assign(clipCount, nullptr);
  auto request = AssetBundle::LoadFromFileAsync(BundlePath());
  while (!request->done()) co_await EndOfFrame();
  bundle = request->assetBundle();
  if (bundle) {
    for (int book = 1; book <= kBooks; ++book)
      for (int page = 1; page <= kPagesPerBook; ++page) {
        // clipCount can be changed, so a smaller value skips pages: 26 leaves out book 3 page 9.
        const int slot = Slot(book, page);
        if (slot < clipCount) clips[slot] = bundle->LoadVideoClip(ClipName(book, page));
      }
  }
  loaded = true;
}

}  // namespace arbook
