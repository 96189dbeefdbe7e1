#pragma once
// ScanController: the scan screen. The camera view where pages are recognised, the book list
// and the page list of a chosen book (also opened over the main menu as the book list), the
// scan record of recognised pages, single-page playback with its slider, time text and
// controls that fade in on touch, the voice recording of a page, and whole-book playback. The
// AR target layer reaches it as a PageLoader.
//
// The controller holds the template's objects and the screen's frame-to-frame work
// (scan_controller.cpp); the rest is done by four parts it owns, each with its own state:
// ScanLists (the lists and the scan record), ScanPlayback (loading and single-page playback
// with the slider), ScanRecorder (the playback states, the three buttons and the voice
// recorder) and ScanPlayAll (whole-book playback). The controller's operations and fields keep
// their names: the operations forward to the parts and the fields are references to the parts'
// state.
#include <string>
#include <utility>
#include <vector>

#include "core/enums.h"
#include "core/page_loader.h"
#include "core/scan_data.h"
#include "platform/engine/color.h"
#include "platform/engine/routine.h"
#include "platform/media/audio_source.h"
#include "platform/media/microphone_service.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "scan/scan_lists.h"
#include "scan/scan_play_all.h"
#include "scan/scan_playback.h"
#include "scan/scan_recorder.h"
#include "shell/controller.h"

namespace arbook {

class VideoPlayer;
class RenderTexture;

class ScanController : public Controller, public PageLoader {
 public:
  const char* Kind() const override { return "ScanController"; }

  ScanController();

  // The render layer the camera-background plane is drawn in.
  static constexpr int kBackgroundLayer = 8;
  static constexpr const char* kBackgroundLayerName = "Background";

  // ---- set in the template ----
  Ref<Object> mainCell, playCell, listCell, listBook, listPage, loadingPage, enoughCell;
  // Holds the home button, shown over the scan view and over playback alike.
  Ref<Object> homeCell;
  Ref<Image> listContainer;
  SpritePtr listCellBig, listCellSmall;
  Ref<Image> scanTitle, bookTitle;
  Ref<Image> fadeImg;
  struct BookPage {
    int x = 3;  // books
    int y = 9;  // pages per book
  } bookPage;
  Ref<RectTransform> loadingRot;
  float loadWait = 4;
  Ref<RawImage> playImg;
  Ref<Slider> playSlide;
  float stayTime = 4;
  float fadeTime = 0.75f;
  // The three playback buttons (each an image with a button) and their mirrors.
  Ref<Image> recSlotLeft, recSlotMid, recSlotRight;
  Ref<Image> recImgLeft, recImgMid, recImgRight;
  SpritePtr normalPlaySP, normalPauseSP, voicePlaySP, recordRunSP, recordStopSP;
  // The slider's fill area and background area, parents of the page segments of a whole book.
  Ref<RectTransform> playSlideInnerFront, playSlideInnerBack;

  // ---- the parts, each with its own state ----
  ScanLists lists{*this};
  ScanPlayback playback{*this};
  ScanRecorder recorder{*this};
  ScanPlayAll playAll{*this};

  // ---- state, by its names, where it lives in the parts ----
  SpritePtr& titleScan = lists.titleScan;
  SpritePtr& titleBook = lists.titleBook;
  bool& listShow = lists.listShow;
  Ref<Object>& listShowMain = lists.listShowMain;
  int& saveBook = lists.saveBook;
  int& savePage = lists.savePage;
  std::vector<Ref<Button>>& pageBtns = lists.pageBtns;
  bool& isAllPlay = lists.isAllPlay;
  bool& isAllRec = lists.isAllRec;
  Ref<AudioSource>& cameraSoundSource = playback.cameraSoundSource;
  Ref<Object>& charObj = playback.charObj;
  std::string& charName = playback.charName;
  Ref<Text>& progressTimer = playback.progressTimer;
  std::vector<Ref<Object>>& playDisables = playback.playDisables;
  std::vector<Ref<Image>>& playImgs = playback.playImgs;
  std::vector<Ref<Text>>& playTxts = playback.playTxts;
  std::vector<Color>& imgOrigin = playback.imgOrigin;
  std::vector<Color>& imgTrans = playback.imgTrans;
  std::vector<Color>& txtOrigin = playback.txtOrigin;
  std::vector<Color>& txtTrans = playback.txtTrans;
  std::vector<ScanData>& playInfo = playback.playInfo;
  Ref<Object>& loadTemp = playback.loadTemp;
  RoutineHandle& playCor = playback.playCor;
  RoutineHandle& fadeCor = playback.fadeCor;
  RoutineHandle& loadCor = playback.loadCor;
  bool& sliderDrag = playback.sliderDrag;
  bool& sliderRele = playback.sliderRele;
  bool& isVidFrameReady = playback.isVidFrameReady;
  Ref<AudioSource>& targetSource = playback.targetSource;
  Enums::recordStatus& recordStatus = recorder.recordStatus;
  bool& isRecording = recorder.isRecording;
  AudioClipPtr& recAudio = recorder.recAudio;
  bool& isPlayAll = playAll.isPlayAll;
  std::vector<Ref<Object>>& createdObjs = playAll.createdObjs;
  float& allTimer = playAll.allTimer;
  std::vector<float>& splitTimer = playAll.splitTimer;
  float& prevTimes = playAll.prevTimes;
  int& recordI = playAll.recordI;
  bool& timeMoved = playAll.timeMoved;
  float& timeSaved = playAll.timeSaved;
  bool& isFade = playAll.isFade;
  float& fadeAlpha = playAll.fadeAlpha;
  float& fadeVol = playAll.fadeVol;

  // ---- list operations ----
  void List() { lists.List(); }
  void CloseList() { lists.CloseList(); }
  void BookSelected(int book) { lists.BookSelected(book); }
  void PageSelected(int page) { lists.PageSelected(page); }
  void ToColor() { lists.ToColor(); }
  void Home() { lists.Home(); }
  void ReadScanInfo() { lists.ReadScanInfo(); }
  void WriteScanInfo() { lists.WriteScanInfo(); }
  // Marks a page content name as recognised, only while a user is logged in.
  void MarkScanned(const std::string& page) { lists.MarkScanned(page); }
  // The message of the play-all button `name` for a "lang" preference value.
  static std::string PlayAllMessage(const std::string& name, const std::string& lang) {
    return ScanLists::PlayAllMessage(name, lang);
  }
  static std::string ScanInfoPath() { return ScanLists::ScanInfoPath(); }

  // ---- loading and playback ----
  void LoadPage(const std::string& page, bool isRecord, Object* dataset) override {
    playback.LoadPage(page, isRecord, dataset);
  }
  void RelocateModel() override { playback.RelocateModel(); }
  void StopPlay() { playback.StopPlay(); }
  void Close() { playback.Close(); }
  void VidframeReady(VideoPlayer& source, long long frameIdx) { playback.VidframeReady(source, frameIdx); }
  static void ClearRender(const std::shared_ptr<RenderTexture>& renderTexture) {
    ScanPlayback::ClearRender(renderTexture);
  }
  Routine PlayPage(ScanData data) { return playback.PlayPage(std::move(data)); }
  Routine FadeProgress() { return playback.FadeProgress(); }
  Routine LoadingWork() { return playback.LoadingWork(); }
  // "MM : SS" of a time in seconds.
  static std::string TimeText(double seconds) { return ScanPlayback::TimeText(seconds); }

  // ---- playback states and recording ----
  void RecordController(Enums::recordStatus status) { recorder.RecordController(status); }
  Enums::recordStatus RecordStatus() const { return recorder.RecordStatus(); }
  void RecordStatus(Enums::recordStatus status) { recorder.RecordStatus(status); }
  void PosLeft() { recorder.PosLeft(); }
  void PosMid() { recorder.PosMid(); }
  void PosRight() { recorder.PosRight(); }
  void StartRecord() { recorder.StartRecord(); }
  void StopRecord() { recorder.StopRecord(); }
  // The recording file of a page content name: record/BOOK/PAGE.wav in the data directory.
  static std::string RecordPath(const std::string& pageName) { return ScanRecorder::RecordPath(pageName); }
  // Samples a second of every recording.
  static constexpr int kRecordFrequency = ScanRecorder::kRecordFrequency;
  // The app's one video player (the video collection's), or null.
  static VideoPlayer* SharedVideoPlayer();

  // ---- whole-book playback ----
  Routine PlayAll(std::vector<ScanData> datas, bool isRecord) { return playAll.PlayAll(std::move(datas), isRecord); }
  // The page index minus one of a time from the start of the book, and in `left` the time
  // inside that page.
  static int CalculateI(float inputPos, const std::vector<float>& allPoses, float& left) {
    return ScanPlayAll::CalculateI(inputPos, allPoses, left);
  }

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDestroy() override;
  // Closing the app stops a recording as StopRecord does.
  void OnAppClosing() override;

 private:
  // The back key where the screen has no rule of its own: what its close button does.
  void BackKey();
  friend class ScanLists;
  friend class ScanPlayback;
  friend class ScanRecorder;
  friend class ScanPlayAll;

  void SetupPlayback() { playback.SetupPlayback(); }
  void SetupButtons();
  void LeaveListMode() { lists.LeaveListMode(); }
  void PlayAllPressed(bool withRecords) { lists.PlayAllPressed(withRecords); }
  void SetCollectedColors(float t) { playback.SetCollectedColors(t); }  // 0 noted, 1 transparent
  void ShowSprite(Image* img, const SpritePtr& sprite);
  void PrepareVideoPlayer() { playback.PrepareVideoPlayer(); }
  static void Show(const Ref<Object>& obj, bool active);
};

}  // namespace arbook
