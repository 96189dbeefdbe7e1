#pragma once
// ScanPlayback: loading a recognised or chosen name and playing a single page. The loading
// indicator, the character stage a character or cover name opens, the load callback (only the
// newest load counts), the playback routine with its slider and time text, and the controls
// that fade in on touch. Part of the ScanController, whose playback view it drives; the
// ScanSlider on the slider reports drags and releases here.
#include <memory>
#include <string>
#include <vector>

#include "core/enums.h"
#include "core/scan_data.h"
#include "platform/engine/color.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"
#include "platform/media/audio_source.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace arbook {

class Object;
class RenderTexture;
class ScanController;
class VideoPlayer;

class ScanPlayback {
 public:
  explicit ScanPlayback(ScanController& owner);
  ScanPlayback(const ScanPlayback&) = delete;
  ScanPlayback& operator=(const ScanPlayback&) = delete;

  Ref<AudioSource> cameraSoundSource;
  // The character stage opened by a character or cover name, and that name.
  Ref<Object> charObj;
  std::string charName;
  Enums::CharacterType charType = Enums::CharacterType::cover;
  Ref<Text> progressTimer;
  // The playback view's controls that fade, with their noted and transparent colours.
  std::vector<Ref<Object>> playDisables;
  std::vector<Ref<Image>> playImgs;
  std::vector<Ref<Text>> playTxts;
  std::vector<Color> imgOrigin, imgTrans, txtOrigin, txtTrans;
  std::vector<ScanData> playInfo;
  Ref<Object> loadTemp;
  RoutineHandle playCor, fadeCor, loadCor;
  // Set by the slider while it is dragged, and when it is let go.
  bool sliderDrag = false;
  bool sliderRele = false;
  bool isVidFrameReady = false;
  Ref<AudioSource> targetSource;
  // Bumped by every page or book load; a load callback of an older load is ignored.
  unsigned loadGeneration = 0;

  // Collects the playback view's fading controls and their colours.
  void SetupPlayback();
  void LoadPage(const std::string& page, bool isRecord, Object* dataset);
  void OnLoaded(unsigned generation, const std::string& page, bool isRecord, std::vector<ScanData> list);
  void RelocateModel();
  void StopPlay();
  void Close();
  void VidframeReady(VideoPlayer& source, long long frameIdx);
  static void ClearRender(const std::shared_ptr<RenderTexture>& renderTexture);
  Routine PlayPage(ScanData data);
  Routine FadeProgress();
  Routine LoadingWork();
  // "MM : SS" of a time in seconds.
  static std::string TimeText(double seconds);
  void RestoreNotedColors();
  void SetCollectedColors(float t);  // 0 noted, 1 transparent
  void SetPlayImgActive();
  // Points the shared video player at the playback view's texture with frame-ready events.
  void PrepareVideoPlayer();

 private:
  ScanController& owner_;
  // Colours of the slider's page segments made by whole-book playback, noted by the fade.
  std::vector<Color> segOrigin_, segTrans_;
  float fadeRemaining_ = 0;
};

}  // namespace arbook
