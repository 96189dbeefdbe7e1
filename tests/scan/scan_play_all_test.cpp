// Whole-book playback on the scan screen: the page segments of the slider, seeking across
// pages, the fade at the end of each page, the pause carried to the next page, recordings per
// page, the middle button and the end of the book.
#include "platform/ui/canvas.h"
#include "scan_screen_fixture.h"

namespace arbook::test {
namespace {

using Status = Enums::recordStatus;

// Starts whole-book playback directly with made-up pages, so the lengths are the test's own and no
// loading comes first. Frames advance only through the Step calls, and what a test reads between
// them is the state the last frame left.
class ScanPlayAll : public ScanScreenFixture {
 protected:
  // Nine pages of book 1 with these lengths (clips as long), each with a recording player on
  // its target when `withRecords`, played as a whole book by the screen.
  std::vector<ScanData> PlayBook(const std::vector<float>& lengths, bool withRecords) {
    std::vector<ScanData> book;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
      // A single digit follows the fixed zero, so this gives proper page names for at most nine
      // lengths; a tenth would become BK01_010.
      const std::string name = "BK01_0" + std::to_string(i + 1);
      auto clip = std::make_shared<VideoClip>();
      clip->name = name;
      clip->length = lengths[i];
      ScanData data;
      data.pageName = name;
      data.clip = clip;
      data.length = lengths[i];
      if (withRecords) {
        auto* voice = Target(name)->AddComponent<AudioSource>();
        voice->SetClip(AudioClip::FromLength(name, lengths[i]));
        data.record = voice;
      }
      book.push_back(data);
    }
    screen->playback.playInfo = book;
    // StartRoutine runs PlayAll up to its first wait before it returns. That is why tests can
    // check the hidden timer or the created segments right after PlayBook, without a Step.
    screen->playback.playCor = screen->StartRoutine(screen->PlayAll(book, withRecords));
    return book;
  }
  // Imitates letting go of the slider at `value`, a share from 0 to 1 of the whole book. The value
  // is set without notifying listeners, so it is the sliderRele flag that asks for the seek, and
  // the Step lets the running playback act on it.
  void Release(float value) {
    screen->playSlide->SetValueWithoutNotify(value);
    screen->playback.sliderRele = true;
    Step();
  }
  float FadeAlpha() const { return screen->fadeImg->color().a; }
};

// The progress text is hidden when a whole book starts, wherever the template puts it, and
// shows with the controls at a touch.
TEST_F(ScanPlayAll, TheProgressTextStartsHiddenWhereverItSitsAndShowsWithTheControls) {
  StartBase();
  OpenScan();
  Object* timer = Find("noLo_Timer");
  Text* text = timer->GetComponent<Text>();
  // The order matters: the second round moves the timer for good, so the round with the template's
  // own placement has to come first.
  for (const bool ownControl : {false, true}) {
    SCOPED_TRACE(ownControl ? "a control of its own" : "inside the controls");
    if (ownControl) {
      timer->SetParent(Find("playCell"));
      // Outside the controls the timer no longer disappears with their parent object, so it has to
      // be listed among the objects that playback hides and shows itself.
      screen->playback.playDisables.emplace_back(timer);
    }
    // Puts the text back to zero so that the total found below was written in this round and is
    // not left over from the one before.
    text->SetText("00 : 00 / 00 : 00");
    PlayBook(std::vector<float>(9, 10.0f), false);
    EXPECT_FALSE(timer->activeSelf());
    Step();
    EXPECT_FALSE(timer->activeInHierarchy());
    Touch();
    Step(2);
    EXPECT_TRUE(timer->activeInHierarchy());
    // Nine pages of 10 s make 90 s, shown as 01 : 30; the last seven characters are the total,
    // after the slash.
    EXPECT_EQ(text->text().substr(text->text().size() - 7), "01 : 30");
    screen->StopPlay();
    Step();
  }
}

// The index is that of the page before the one hit, so -1 means the first page. With pages of 30,
// 40 and 30 s, 60 s lies 30 s into the second page and gives index 0. A boundary belongs to the
// page that starts there. At or past the end the result is 0 and 0, the same as at 30 s, so this
// pair alone cannot tell the end from the start of page two.
TEST_F(ScanPlayAll, CalculateIGivesThePageBeforeAndTheTimeInsideThePage) {
  const std::vector<float> lengths = {30, 40, 30};
  const struct {
    float at;
    int index;
    float left;
  } cases[] = {{0, -1, 0}, {10, -1, 10}, {30, 0, 0}, {60, 0, 30}, {99.5f, 1, 29.5f}, {100, 0, 0}, {150, 0, 0}};
  for (const auto& c : cases) {
    // No case expects -1, so a call that leaves the output untouched fails.
    float left = -1;
    EXPECT_EQ(ScanController::CalculateI(c.at, lengths, left), c.index) << c.at;
    EXPECT_NEAR(left, c.left, 1e-4) << c.at;
  }
}

TEST_F(ScanPlayAll, ReleasingTheSliderGoesOnWithThePageAndTheTimeThere) {
  StartBase();
  OpenScan();
  // 30, 40 and 30 s, then six pages that make the book 300 s long.
  std::vector<float> lengths = {30, 40, 30};
  for (int i = 0; i < 6; ++i) lengths.push_back(200.0f / 6);
  const auto book = PlayBook(lengths, false);
  Step();
  EXPECT_EQ(screen->playAll.allTimer, 300);
  EXPECT_EQ(Player()->clip(), book[0].clip);
  StepSeconds(2);
  // 0.2 of 300 s is 60 s. The first page takes 30, which leaves 30 s inside the second. recordI
  // counts pages from 0, so it is 1 here, and prevTimes holds the length of the pages already
  // passed.
  Release(0.2f);
  EXPECT_EQ(screen->playAll.recordI, 1);
  EXPECT_EQ(Player()->clip(), book[1].clip);
  EXPECT_NEAR(Player()->time(), 30, 0.05);
  EXPECT_FLOAT_EQ(screen->playAll.prevTimes, 30);
  EXPECT_TRUE(Player()->isPlaying());
  // Once the picture at the new place is shown, the slider follows the whole book again.
  StepSeconds(1);
  EXPECT_NEAR(screen->playSlide->value(), (30 + Player()->time()) / 300, 1e-4);
  EXPECT_EQ(Find("noLo_Timer")->GetComponent<Text>()->text(), ScanController::TimeText(30 + Player()->time()) + " / 05 : 00");
  // Into the first page.
  Release(0.01f);
  EXPECT_EQ(screen->playAll.recordI, 0);
  EXPECT_NEAR(Player()->time(), 3, 0.05);
}

// The parameter chooses the sound: false plays the narration and true the recordings, each with
// its own pair of play and pause states.
class ScanPlayAllPause : public ScanPlayAll, public ::testing::WithParamInterface<bool> {
 public:
  void Run(bool withRecords);
};

TEST_P(ScanPlayAllPause, TheMiddleButtonPausesAndThePauseCarriesToTheNextPage) { Run(GetParam()); }
INSTANTIATE_TEST_SUITE_P(NarrationAndRecordings, ScanPlayAllPause, ::testing::Bool());

void ScanPlayAllPause::Run(bool withRecords) {
  {
    StartBase();
    OpenScan();
    const auto book = PlayBook(std::vector<float>(9, 30), withRecords);
    Step();
    const Status playing = withRecords ? Status::voicePlay : Status::normalPlay;
    const Status paused = withRecords ? Status::voicePause : Status::normalPause;
    EXPECT_EQ(screen->recorder.recordStatus, playing);
    // Only the middle button shows: pause while playing, and the slider can be used.
    EXPECT_EQ(screen->recSlotMid->sprite(), screen->normalPauseSP);
    EXPECT_EQ(screen->recImgMid->sprite(), screen->normalPauseSP);
    EXPECT_TRUE(screen->recSlotMid->object()->activeSelf());
    for (Image* side : {screen->recSlotLeft.get(), screen->recSlotRight.get(), screen->recImgLeft.get(), screen->recImgRight.get()})
      EXPECT_FALSE(side->object()->activeSelf());
    EXPECT_TRUE(screen->playSlide->interactable());
    if (withRecords) {
      EXPECT_EQ(screen->playback.targetSource.get(), book[0].record.get());
      EXPECT_TRUE(book[0].record->isPlaying());
    }

    // The two pages before take 60 of the 270 s, so 65 s is 5 s into the third, index 2.
    Release(65.0f / 270);  // page 3 at 5 s
    ASSERT_EQ(screen->playAll.recordI, 2);
    screen->PosMid();
    EXPECT_EQ(screen->recorder.recordStatus, paused);
    EXPECT_EQ(screen->recSlotMid->sprite(), screen->normalPlaySP);
    // A pause in whole-book playback locks the slider, unlike the pause of a single page, which
    // leaves it usable.
    EXPECT_FALSE(screen->playSlide->interactable());
    EXPECT_FALSE(Player()->isPlaying());
    // The page is over while paused: page 4 starts paused.
    Player()->SetTime(30);
    Step();
    ASSERT_EQ(screen->playAll.recordI, 3);
    EXPECT_EQ(screen->recorder.recordStatus, paused);
    EXPECT_EQ(Player()->clip(), book[3].clip);
    EXPECT_FALSE(Player()->isPlaying());
    EXPECT_EQ(screen->recSlotMid->sprite(), screen->normalPlaySP);
    // A full second passes to show that the new page really stands still at 0 and was not just
    // caught before its first frame.
    StepSeconds(1);
    EXPECT_EQ(Player()->time(), 0);
    screen->PosMid();
    EXPECT_EQ(screen->recorder.recordStatus, playing);
    EXPECT_TRUE(Player()->isPlaying());
    if (withRecords) {
      EXPECT_EQ(screen->playback.targetSource.get(), book[3].record.get());
      EXPECT_TRUE(book[3].record->isPlaying());
      // Resuming must start the recording of the page now shown, not the one that was playing when
      // the pause began.
      EXPECT_FALSE(book[2].record->isPlaying());
    }
    screen->Close();
    Step();
  }
}

TEST_F(ScanPlayAll, APageOf20Point6SecondsFadesOutOverItsLast1Point2SecondsOf20) {
  StartBase();
  OpenScan();
  std::vector<float> lengths(9, 10);
  // A page's length counts in whole seconds, so 20.6 becomes 20 and the fade of 1.2 s begins at
  // 18.8.
  lengths[0] = 20.6f;
  PlayBook(lengths, false);
  Step();
  double fadeStart = -1, lastTime = 0;
  while (screen->playAll.recordI == 0) {
    // Read before the Step, so after the loop lastTime is the last position seen on the first
    // page, not a time on the second.
    lastTime = Player()->time();
    if (fadeStart < 0 && screen->playAll.isFade) fadeStart = lastTime;
    if (fadeStart < 0) {
      EXPECT_EQ(FadeAlpha(), 0) << lastTime;
    }
    Step();
    // Also ends the loop if the page never changes.
    ASSERT_LT(lastTime, 20.5) << "the page was not left at 20 s";
  }
  EXPECT_GT(fadeStart, 18.8);
  // The fade can only be noticed on a frame, so two frames of delay are allowed.
  EXPECT_LT(fadeStart, 18.8 + 2 * dt);
  EXPECT_LT(lastTime, 20);
  EXPECT_GT(lastTime, 20 - 2 * dt);
  // Black and silent at the change; the next page comes back from black at half the speed.
  EXPECT_GE(FadeAlpha(), 1);
  EXPECT_EQ(Player()->GetDirectAudioVolume(0), 0);
  EXPECT_FALSE(screen->playAll.isFade);
  // Half the speed makes the way back 2.4 s long: after 1 s the opacity is about 0.58, and after 3
  // s it has reached 0.
  StepSeconds(1);
  EXPECT_GT(FadeAlpha(), 0.5f);
  EXPECT_LT(FadeAlpha(), 1);
  StepSeconds(2);
  EXPECT_EQ(FadeAlpha(), 0);
  EXPECT_EQ(screen->playAll.fadeAlpha, 0) << "the stored opacity is kept at 0";
  EXPECT_EQ(Player()->GetDirectAudioVolume(0), 1);
  EXPECT_EQ(screen->playAll.fadeVol, 1) << "the stored volume is kept at 1";
}

TEST_F(ScanPlayAll, NineEqualPagesGiveNineEqualSegmentsAndTheSliderMovesToTheMiddle) {
  StartBase();
  OpenScan();
  Transform& slider = screen->playSlide->object()->transform();
  const Vector3 home = slider.position();
  // Moved off the centre first, so that the shift to the middle can be seen.
  slider.SetPosition({100, home.y, home.z});
  PlayBook(std::vector<float>(9, 12), false);
  EXPECT_NEAR(slider.position().x, CanvasOf(screen->object())->rootCanvas()->screenSize().x / 2, 1e-3);
  EXPECT_NEAR(slider.position().y, home.y, 1e-3);
  // Each page has two objects, stored in turn: even places belong to the front of the slider, odd
  // ones to the back.
  ASSERT_EQ(screen->playAll.createdObjs.size(), 18u);
  Object* front = screen->playSlideInnerFront->object();
  Object* back = screen->playSlideInnerBack->object();
  for (std::size_t l = 0; l < 9; ++l) {
    SCOPED_TRACE(l);
    Object* seg = screen->playAll.createdObjs[2 * l].get();
    Object* copy = screen->playAll.createdObjs[2 * l + 1].get();
    ASSERT_TRUE(seg && copy);
    EXPECT_EQ(seg->name, "maskObj");
    EXPECT_EQ(copy->name, "maskObj");
    EXPECT_EQ(seg->parent(), front);
    EXPECT_EQ(copy->parent(), back);
    RectTransform* r = RectTransformOf(seg);
    // Each segment spans its page's share of the book: the third page runs from 24 to 36 of 108 s,
    // so from 0.222 to 0.333. With offsets of zero the edges lie exactly on these anchors.
    EXPECT_NEAR(r->anchorMin.x, l / 9.0f, 1e-5);
    EXPECT_NEAR(r->anchorMax.x, (l + 1) / 9.0f, 1e-5);
    EXPECT_EQ(r->anchorMin.y, 0);
    EXPECT_EQ(r->anchorMax.y, 1);
    EXPECT_EQ(r->offsetMin, (Vector2{0, 0}));
    EXPECT_EQ(r->offsetMax, (Vector2{0, 0}));
    EXPECT_EQ(RectTransformOf(copy)->anchorMin, r->anchorMin);
    EXPECT_EQ(RectTransformOf(copy)->anchorMax, r->anchorMax);
    EXPECT_EQ(seg->GetComponent<Image>()->color().a, 0);
  }
  EXPECT_EQ(RectTransformOf(screen->playAll.createdObjs[0].get())->anchorMin.x, 0);
  EXPECT_EQ(RectTransformOf(screen->playAll.createdObjs[16].get())->anchorMax.x, 1);
}

TEST_F(ScanPlayAll, TheEndOfTheBookGoesBackToTheScanViewAndASeekToTheEndEndsIt) {
  StartBase();
  OpenScan();
  PlayBook(std::vector<float>(9, 1.5f), false);
  Step();
  // Copied because the screen empties its own list at the end, and the objects are still needed to
  // check that they were destroyed.
  const auto segments = screen->playAll.createdObjs;
  ASSERT_TRUE(StepUntil([&] { return !screen->playAll.isPlayAll; }));
  EXPECT_EQ(screen->playAll.recordI, 8);
  EXPECT_TRUE(screen->playAll.createdObjs.empty());
  // Destruction may be waiting for the end of the frame, so an object marked for it counts as
  // gone.
  for (const Ref<Object>& seg : segments) EXPECT_TRUE(!seg || seg->pendingDestroy());
  EXPECT_TRUE(Find("mainCell")->activeSelf());
  EXPECT_FALSE(Find("playCell")->activeSelf());
  EXPECT_EQ(screen->recorder.recordStatus, Status::nothing);
  EXPECT_TRUE(screen->playback.playInfo.empty());
  EXPECT_FALSE(Player()->isPlaying());
  // The black of the last page's fade does not stay over the scan view.
  EXPECT_EQ(FadeAlpha(), 0);

  // A second book on the same screen also shows that the first one's end left nothing that blocks
  // a new start.
  PlayBook(std::vector<float>(9, 30), false);
  Step();
  Release(1);
  Step();
  EXPECT_FALSE(screen->playAll.isPlayAll);
  EXPECT_TRUE(Find("mainCell")->activeSelf());
  EXPECT_EQ(screen->recorder.recordStatus, Status::nothing);
}

TEST_F(ScanPlayAll, ABookNameFromTheListPlaysTheWholeBook) {
  StartBase();
  OpenScan();
  screen->LoadPage("BK02", false, nullptr);
  // A name without a page number loads all nine pages, which can take several frames, so the test
  // waits for playback to begin.
  ASSERT_TRUE(StepUntil([&] { return screen->playAll.isPlayAll; }));
  ASSERT_EQ(screen->playback.playInfo.size(), 9u);
  EXPECT_EQ(screen->playback.playInfo[0].pageName, "BK02_01");
  EXPECT_EQ(screen->playAll.recordI, 0);
  EXPECT_EQ(Player()->clip(), screen->playback.playInfo[0].clip);
  EXPECT_TRUE(Player()->isPlaying());
  EXPECT_TRUE(Find("playCell")->activeSelf());
  EXPECT_EQ(screen->playAll.createdObjs.size(), 18u);
  screen->Close();
  // Checked without a Step: Close clears the whole-book state at once.
  EXPECT_FALSE(screen->playAll.isPlayAll);
  EXPECT_TRUE(screen->playAll.createdObjs.empty());
}

}  // namespace
}  // namespace arbook::test
