// Loading and single-page playback on the scan screen: the branches of LoadPage, the end of a
// page, the slider and time texts, the control fade and the playback states.
#include <algorithm>
#include <cmath>

#include "content/video_manager.h"
#include "platform/backends/sim/sim_service_set.h"
#include "platform/backends/sim/sim_services.h"
#include "scan/ar/trackable_event_handler.h"
#include "scan_screen_fixture.h"

namespace arbook::test {
namespace {

class ScanPlayback : public ScanScreenFixture {
 protected:
  // A page record over a clip of `clipLength` seconds, set on the shared player as the store
  // would, played by the screen.
  void PlayRecord(double clipLength, float length, const std::string& name = "BK01_01") {
    auto clip = std::make_shared<VideoClip>();
    clip->name = name;
    clip->length = clipLength;
    Player()->SetClip(clip);
    ScanData data;
    data.pageName = name;
    data.clip = clip;
    data.length = length;
    screen->playback.playInfo = {data};
    screen->playback.playCor = screen->StartRoutine(screen->PlayPage(data));
  }
  float Alpha(const std::string& name) { return Find(name)->GetComponent<Image>()->color().a; }
  std::string Timer() { return Find("noLo_Timer")->GetComponent<Text>()->text(); }
};

TEST_F(ScanPlayback, TimeTexts) {
  const struct {
    double seconds;
    const char* text;
  } cases[] = {{0, "00 : 00"}, {59.99, "00 : 59"}, {65, "01 : 05"}, {600, "10 : 00"}, {3725, "62 : 05"}, {-3, "00 : 00"}};
  for (const auto& c : cases) EXPECT_EQ(ScanController::TimeText(c.seconds), c.text) << c.seconds;
}

TEST_F(ScanPlayback, APageOf12Point7SecondsEndsAt12) {
  StartBase();
  OpenScan();
  PlayRecord(13, 12.7f);
  Step();
  EXPECT_TRUE(Find("playCell")->activeSelf());
  while (Player()->time() < 11.9) Step();
  EXPECT_TRUE(Find("playCell")->activeSelf());
  EXPECT_TRUE(Player()->isPlaying());
  while (Player()->time() < 12.0 && Player()->isPlaying()) Step();
  Step();
  EXPECT_FALSE(Find("playCell")->activeSelf());
  EXPECT_TRUE(Find("mainCell")->activeSelf());
  EXPECT_FALSE(Player()->isPlaying());
  EXPECT_TRUE(screen->playback.playInfo.empty());
  EXPECT_EQ(screen->recorder.recordStatus, Enums::recordStatus::nothing);
}

TEST_F(ScanPlayback, TheSliderAndTimerFollowTheVideo) {
  StartBase();
  OpenScan();
  PlayRecord(65, 65);
  StepSeconds(5);
  const double t = Player()->time();
  EXPECT_NEAR(screen->playSlide->value(), t / 65, 1e-4);
  EXPECT_EQ(Timer(), ScanController::TimeText(t) + " / 01 : 05");
  // A record without a length moves the slider by the clip's own length.
  PlayRecord(10, 0);
  StepSeconds(5);
  EXPECT_TRUE(Player()->isPlaying());
  EXPECT_NEAR(screen->playSlide->value(), Player()->time() / 10, 1e-4);
  EXPECT_GT(screen->playSlide->value(), 0.45f);
  EXPECT_EQ(Timer(), ScanController::TimeText(Player()->time()) + " / 00 : 10");
}

TEST_F(ScanPlayback, ReleasingTheSliderSeeksAndWaitsForTheFrame) {
  StartBase();
  OpenScan();
  PlayRecord(60, 60);
  StepSeconds(1);
  screen->playback.sliderDrag = true;
  screen->playSlide->SetValueWithoutNotify(0.5f);
  Step();
  EXPECT_TRUE(Timer().rfind("00 : 30 / ", 0) == 0) << Timer();
  screen->playback.sliderDrag = false;
  screen->playback.sliderRele = true;
  Step();
  EXPECT_NEAR(Player()->time(), 30, 0.1);
  EXPECT_FALSE(screen->playback.sliderRele);
  // Once the player has shown the picture there, the slider follows the video again.
  StepSeconds(1);
  EXPECT_FALSE(screen->playback.isVidFrameReady);
  EXPECT_NEAR(screen->playSlide->value(), Player()->time() / 60, 1e-4);
  EXPECT_GT(Player()->time(), 30.5);
}

TEST_F(ScanPlayback, RecognisingThePlayingPageRestartsItWithTheSound) {
  StartBase();
  OpenScan();
  AudioSource* sound = screen->playback.cameraSoundSource.get();
  ASSERT_NE(sound, nullptr);
  ASSERT_NE(sound->clip(), nullptr);
  Object* target = Target("BK02_05");
  screen->LoadPage("BK02_05", false, target);
  EXPECT_TRUE(sound->isPlaying());
  Step();
  StepSeconds(2);
  sound->Stop();
  ASSERT_GT(Player()->time(), 1.5);
  screen->LoadPage("BK02_05", false, target);
  Step();
  EXPECT_TRUE(sound->isPlaying());
  EXPECT_TRUE(Player()->isPlaying());
  EXPECT_LT(Player()->time(), 0.1);
  // A page chosen from the list plays without it.
  sound->Stop();
  screen->Close();
  Tap("btn_List");
  Tap("btn_Book2");
  Data::data()->b_IsLogined = false;
  screen->PageSelected(1);
  Step();
  EXPECT_TRUE(Player()->isPlaying());
  EXPECT_EQ(screen->playback.playInfo.at(0).pageName, "BK02_01");
  EXPECT_FALSE(sound->isPlaying());
}

TEST_F(ScanPlayback, LosingTargets) {
  StartBase();
  OpenScan();
  // A playing page keeps playing.
  Object* page = Target("BK01_05");
  screen->LoadPage("BK01_05", false, page);
  Step();
  page->GetComponent<TrackableEventHandler>()->OnTrackingLost();
  Step();
  EXPECT_TRUE(Player()->isPlaying());
  EXPECT_TRUE(Find("playCell")->activeSelf());
  screen->Close();

  // A cover's stage is destroyed.
  Object* cover = Target("BK01_00");
  screen->LoadPage("BK01_00", false, cover);
  ASSERT_TRUE(screen->playback.charObj);
  cover->GetComponent<TrackableEventHandler>()->OnTrackingLost();
  EXPECT_FALSE(screen->playback.charObj);
  Step();
  EXPECT_EQ(ContainerNames(), std::vector<std::string>{"ScanUI"});

  // A character page's figure is sent away; recognised again, the stage is told and nothing loads.
  Object* chara = Target("BK01_CHA02");
  screen->LoadPage("BK01_CHA02", false, chara);
  const RoutineHandle loads = screen->playback.loadCor;
  screen->RelocateModel();
  screen->LoadPage("BK01_CHA02", false, chara);
  // Another target while the stage is open does nothing.
  screen->LoadPage("BK01_CHA03", false, Target("BK01_CHA03"));
  screen->LoadPage("BK01_00", false, cover);
  Step();
  EXPECT_EQ(stage.calls, (std::vector<std::string>{"Open 0 BK01_00", "Open 1 BK01_CHA02", "Relocate",
                                                   "Rescanned BK01_CHA02"}));
  EXPECT_EQ(screen->playback.loadCor, loads);
  EXPECT_FALSE(Player()->isPlaying());
  EXPECT_EQ(ContainerNames(), (std::vector<std::string>{"ScanUI", "StageDouble"}));
  // A page destroys the stage.
  screen->LoadPage("BK01_06", false, Target("BK01_06"));
  Step();
  EXPECT_EQ(ContainerNames(), std::vector<std::string>{"ScanUI"});
}

TEST_F(ScanPlayback, CharacterNamesWithoutAKnownTypeOpenNothing) {
  StartBase();
  OpenScan();
  for (const char* name : {"BK_CHA_07", "BK01_CHA09", "BK01_CHA"}) {
    screen->LoadPage(name, false, nullptr);
    EXPECT_EQ(screen->playback.charName, name);
  }
  EXPECT_TRUE(stage.calls.empty());
  EXPECT_FALSE(screen->playback.loadCor);
}

TEST_F(ScanPlayback, ATouchShowsTheControlsAndATouchAgainKeepsThemOrFadesThemBackIn) {
  StartBase();
  OpenScan();
  PlayRecord(60, 60);
  Step();
  Object* controls = Find("playControls");
  EXPECT_FALSE(controls->activeSelf());
  EXPECT_FLOAT_EQ(Alpha("btn_Close"), 0);
  Touch();  // 5.5 s from here: 0.75 in, 4 shown, 0.75 out
  EXPECT_TRUE(controls->activeSelf());
  StepSeconds(1);
  EXPECT_FLOAT_EQ(Alpha("btn_Close"), 1);
  StepSeconds(2);
  Touch();  // shown: the 4 s start again
  StepSeconds(3.9f);
  EXPECT_FLOAT_EQ(Alpha("btn_Close"), 1) << "the showing time did not start again";
  StepSeconds(0.4f);  // fading out
  const float fading = Alpha("btn_Close");
  EXPECT_GT(fading, 0.2f);
  EXPECT_LT(fading, 0.9f);
  Touch();
  const float after = Alpha("btn_Close");
  EXPECT_NEAR(after, fading, 0.06f) << "the fade in starts from the current opacity";
  Step(2);
  EXPECT_GT(Alpha("btn_Close"), after);
  StepSeconds(1);
  EXPECT_FLOAT_EQ(Alpha("btn_Close"), 1);
  StepSeconds(6);
  EXPECT_FALSE(controls->activeSelf());
  // Stopping gives every control its own colour back.
  screen->StopPlay();
  EXPECT_FLOAT_EQ(Alpha("btn_Close"), 1);
}

TEST_F(ScanPlayback, TheLoadingIndicatorShowsAfterItsWaitAndTurns) {
  StartBase();
  OpenScan();
  // A recording to read keeps the load going for a few frames; without a video bundle entry
  // (book 9) the load would end at once, so a slow load is made by stopping the frame loop's
  // look-up: the record player request needs frames.
  screen->loadWait = 0.1f;
  Data::videoManager()->clips[VideoManager::Slot(1, 7)] = nullptr;
  Data::videoManager()->loaded = false;
  screen->LoadPage("BK01_07", false, nullptr);
  Step();
  EXPECT_FALSE(Find("loadingPage")->activeSelf());
  EXPECT_TRUE(screen->playback.loadTemp);
  StepSeconds(0.2f);
  EXPECT_TRUE(Find("loadingPage")->activeSelf());
  EXPECT_FALSE(screen->playback.loadTemp);
  const float before = Find("loadingRot")->transform().localEulerAngles().z;
  StepSeconds(0.25f);
  EXPECT_NE(Find("loadingRot")->transform().localEulerAngles().z, before);
  // The load ends without a clip: nothing plays and the indicator goes.
  Data::videoManager()->loaded = true;
  Step(2);
  EXPECT_FALSE(Find("loadingPage")->activeSelf());
  EXPECT_FALSE(Find("playCell")->activeSelf());
  EXPECT_FALSE(screen->playback.playCor);
  ASSERT_EQ(screen->playback.playInfo.size(), 1u);
  EXPECT_EQ(screen->playback.playInfo[0].clip, nullptr);
}

TEST_F(ScanPlayback, AnOlderLoadNeverStartsASecondPlaybackNorStopsTheNewIndicator) {
  StartBase();
  OpenScan();
  // BK01_01 has a recording to read, so its load ends frames later than BK01_02's.
  WriteRecording("BK01_01");
  screen->LoadPage("BK01_01", false, nullptr);
  Data::videoManager()->clips[VideoManager::Slot(1, 2)] = nullptr;
  Data::videoManager()->loaded = false;
  screen->LoadPage("BK01_02", false, nullptr);
  const RoutineHandle indicator = screen->playback.loadCor;
  // The older load ends once the recording has been read and handed to the page's target.
  ASSERT_TRUE(StepUntil([&] {
    AudioSource* rec = Target("BK01_01")->GetComponent<AudioSource>();
    return rec && rec->clip();
  }));
  Step(3);
  EXPECT_FALSE(screen->playback.playCor) << "the older load started playback";
  EXPECT_TRUE(engine->IsRunning(indicator));
  EXPECT_FALSE(Find("playCell")->activeSelf());
}

TEST_F(ScanPlayback, PlaybackStatesSetTheButtonsAndThePlayer) {
  StartBase();
  OpenScan();
  screen->LoadPage("BK01_08", false, nullptr);
  Step();
  ASSERT_EQ(screen->recorder.recordStatus, Enums::recordStatus::normalPlay);
  Image* left = screen->recSlotLeft.get();
  Image* right = screen->recSlotRight.get();
  EXPECT_EQ(left->sprite(), screen->normalPauseSP);
  EXPECT_EQ(screen->recSlotMid->sprite(), screen->recordRunSP);
  EXPECT_EQ(right->sprite(), screen->voicePlaySP);
  EXPECT_EQ(screen->recImgLeft->sprite(), screen->normalPauseSP);
  EXPECT_TRUE(screen->playSlide->interactable());
  // Without a recording the right button is grey and cannot be used.
  EXPECT_FALSE(right->object()->GetComponent<Button>()->interactable());
  Touch();
  StepSeconds(1.5f);
  EXPECT_EQ(right->color(), (Color{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_EQ(screen->recImgRight->color(), (Color{0.5f, 0.5f, 0.5f, 1}));

  screen->RecordController(Enums::recordStatus::normalPause);
  EXPECT_TRUE(Player()->isPaused());
  EXPECT_EQ(left->sprite(), screen->normalPlaySP);
  EXPECT_TRUE(screen->playSlide->interactable());
  screen->RecordController(Enums::recordStatus::normalPlay);
  EXPECT_TRUE(Player()->isPlaying());
  Step(10);
  screen->RecordController(Enums::recordStatus::allStop);
  EXPECT_FALSE(Player()->isPlaying());
  EXPECT_EQ(Player()->time(), 0);
  EXPECT_EQ(left->sprite(), screen->normalPlaySP);
  EXPECT_FALSE(screen->playSlide->interactable());
  EXPECT_EQ(Player()->GetDirectAudioVolume(0), 1);
  EXPECT_EQ(Player()->audioOutputMode, VideoAudioOutputMode::Direct);
}

TEST_F(ScanPlayback, APageWithARecordingHasAWhiteUsableRightButton) {
  StartBase();
  OpenScan();
  WriteRecording("BK02_03");
  screen->LoadPage("BK02_03", false, nullptr);
  ASSERT_TRUE(StepUntil([&] { return static_cast<bool>(screen->playback.playCor); }));
  ASSERT_TRUE(screen->playback.targetSource);
  EXPECT_TRUE(screen->recSlotRight->object()->GetComponent<Button>()->interactable());
  Touch();
  StepSeconds(1.5f);
  EXPECT_EQ(screen->recSlotRight->color(), (Color{1, 1, 1, 1}));
  // In the narration state the recording player is silent and stopped.
  EXPECT_EQ(screen->playback.targetSource->volume, 0);
  EXPECT_FALSE(screen->playback.targetSource->isPlaying());
}

TEST_F(ScanPlayback, ASliderHeldThroughTheEndOfAPageLeavesTheNextPageFree) {
  StartBase();
  OpenScan();
  PlayRecord(6, 5, "BK01_01");
  Step();
  Touch();
  StepSeconds(1);
  Slider* slider = screen->playSlide.get();
  const Rect r = RectTransformOf(slider->object())->ScreenRect();
  engine->input().SetPointer(r.center(), true);
  Step();
  const Vector2 to{r.xMin() + r.width * 0.8f, r.center().y};
  engine->input().SetPointer(to, true);
  Step(2);
  ASSERT_TRUE(screen->playback.sliderDrag) << "the press did not take the slider";
  // Held until the page ends and the playback view goes, then let go over nothing.
  ASSERT_TRUE(StepUntil([&] { return !Find("playCell")->activeSelf(); }));
  Step(2);
  engine->input().SetPointer(to, false);
  Step();
  PlayRecord(6, 5, "BK01_02");
  StepSeconds(2);
  EXPECT_FALSE(screen->playback.sliderDrag);
  EXPECT_FALSE(screen->playback.sliderRele);
  EXPECT_NEAR(slider->value(), Player()->time() / 5, 1e-3);
  EXPECT_NEAR(Player()->time(), 2, 0.1) << "the next page was sought to the held position";
  EXPECT_EQ(Timer(), ScanController::TimeText(Player()->time()) + " / 00 : 05");
}

// A book load still running when a cover or a character is recognised (or chosen) loses: the
// character stage opens and nothing plays under it.
TEST_F(ScanPlayback, ACoverOrACharacterAfterABookLoadWinsOverTheLoad) {
  StartBase();
  OpenScan();
  const struct {
    const char* name;
    bool recognised;
  } cases[] = {{"BK01_00", true}, {"BK01_CHA02", true}, {"BK_CHA_01", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    screen->LoadPage("BK01", false, nullptr);
    ASSERT_FALSE(screen->playback.playCor) << "the book loaded at once, so nothing is left to lose";
    screen->LoadPage(c.name, false, c.recognised ? Target(c.name) : nullptr);
    ASSERT_TRUE(screen->playback.charObj);
    StepSeconds(1);
    EXPECT_FALSE(screen->playback.playCor);
    EXPECT_FALSE(Find("playCell")->activeSelf());
    EXPECT_FALSE(Player()->isPlaying());
    EXPECT_TRUE(screen->playback.playInfo.empty());
    engine->Destroy(screen->playback.charObj.get());
    screen->playback.charObj = nullptr;
    Step();
  }
}

TEST_F(ScanPlayback, APageChosenWithoutAClipLeavesTheCameraFreeForTheNextPage) {
  StartBase();
  OpenScan();
  Data::data()->b_IsLogined = false;
  Data::videoManager()->clips[VideoManager::Slot(2, 3)] = nullptr;
  screen->lists.saveBook = 2;
  screen->PageSelected(3);
  Step(5);
  EXPECT_FALSE(screen->playback.playCor);
  EXPECT_FALSE(PageLoader::isMoviePlay);
  // A page seen afterwards is found, not lost.
  Target("BK02_05")->GetComponent<TrackableEventHandler>()->OnTrackableStateChanged(TrackableStatus::NoPose,
                                                                                   TrackableStatus::Tracked);
  Step(2);
  EXPECT_TRUE(Find("playCell")->activeSelf());
  ASSERT_EQ(screen->playback.playInfo.size(), 1u);
  EXPECT_EQ(screen->playback.playInfo[0].pageName, "BK02_05");
}

// The three small images at the top copy the playback buttons; a tap on one does what its
// button does, and nothing where the button could not be used.
TEST_F(ScanPlayback, ATapOnAMirrorImageActsAsItsButton) {
  StartBase();
  OpenScan();
  PlayRecord(60, 60);
  Step();
  Touch();
  StepSeconds(1);
  ASSERT_EQ(screen->recorder.recordStatus, Enums::recordStatus::normalPlay);
  Tap("imgPosLeft");
  EXPECT_EQ(screen->recorder.recordStatus, Enums::recordStatus::normalPause);
  EXPECT_TRUE(Player()->isPaused());
  Tap("imgPosLeft");
  EXPECT_EQ(screen->recorder.recordStatus, Enums::recordStatus::normalPlay);
  // No recording: the right button cannot be used, nor can its mirror.
  Tap("imgPosRight");
  EXPECT_EQ(screen->recorder.recordStatus, Enums::recordStatus::normalPlay);
  Button* rightMirror = Find("imgPosRight")->GetComponent<Button>();
  ASSERT_NE(rightMirror, nullptr);
  EXPECT_FALSE(rightMirror->interactable());
}

// WCAG contrast of two colours.
double Contrast(Color a, Color b) {
  auto channel = [](float c) { return c <= 0.03928f ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  auto lum = [&](Color c) { return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b); };
  const double la = lum(a), lb = lum(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The time text lies over the camera picture around the video: whatever that picture is (from
// black to white), what lies right behind the text gives it a readable contrast.
TEST_F(ScanPlayback, TheTimeTextIsReadableOverAnyCameraPicture) {
  StartBase();
  OpenScan();
  PlayRecord(60, 60);
  Step();
  Touch();
  StepSeconds(1.5f);
  Object* timer = Find("noLo_Timer");
  const Rect text = RectTransformOf(timer)->ScreenRect();
  const Color ink = timer->GetComponent<Text>()->color();
  ASSERT_GT(ink.a, 0.99f);
  for (const Color camera : {Color{0, 0, 0, 1}, Color{1, 1, 1, 1}, Color{89 / 255.0f, 37 / 255.0f, 2 / 255.0f, 1}}) {
    // Everything of the screen drawn before the text and covering it, over the camera picture.
    Color under = camera;
    for (Image* img : screen->object()->GetComponentsInChildren<Image>()) {
      if (img->object() == timer) break;
      const Rect r = RectTransformOf(img->object())->ScreenRect();
      if (!(r.Contains({text.xMin(), text.yMin()}) && r.Contains({text.xMax(), text.yMax()}))) continue;
      const Color c = img->color();
      under = {under.r + (c.r - under.r) * c.a, under.g + (c.g - under.g) * c.a, under.b + (c.b - under.b) * c.a, 1};
    }
    EXPECT_GE(Contrast(ink, under), 4.5) << "over a camera picture of " << camera.r << " " << camera.g << " " << camera.b;
  }
}

TEST_F(ScanPlayback, ClosingGoesBackToTheScanView) {
  StartBase();
  OpenScan();
  screen->LoadPage("BK03_02", false, Target("BK03_02"));
  Step();
  ASSERT_TRUE(Find("playCell")->activeSelf());
  // The close button shows with the controls.
  Touch();
  StepSeconds(1);
  Tap("btn_Close");
  Step();
  EXPECT_TRUE(Find("mainCell")->activeSelf());
  EXPECT_FALSE(Find("playCell")->activeSelf());
  EXPECT_FALSE(Player()->isPlaying());
  EXPECT_FALSE(screen->playback.playCor);
  EXPECT_FALSE(screen->playback.fadeCor);
}

}  // namespace
}  // namespace arbook::test
