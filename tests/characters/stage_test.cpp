// The character stage and its figures on the real base scene: the figure choice and walking
// speeds, walking inside the view and the depth band, the touch gestures on a character
// started from a list, the joystick, the glide off a lost target and back, the cover stage and
// closing.
#include <gtest/gtest.h>

#include <cmath>

#include "characters/char_transform_handler.h"
#include "characters/move_signal_sender.h"
#include "characters/transform_gesture.h"
#include "platform/engine/service.h"
#include "platform/render/mesh_renderer.h"
#include "platform/services/ar_kit.h"
#include "stage_fixture.h"

namespace arbook::test {
namespace {

using CT = Enums::CharacterType;

constexpr float kEps = 1e-4f;

float TurnBetween(Quaternion a, Quaternion b) { return Quaternion::Angle(a, b); }

class StageTest : public StageFixture {
 protected:
  void SetUp() override { StartBase(); }

  Object* Container() const { return Data::characterContainer(); }
  CharTransformHandler* Handler() const { return Container()->GetComponent<CharTransformHandler>(); }
  // The first child of a holder carries the walk and the walking turn, while gestures and the
  // glide act on cell()->object(). `solo` must be one of the six and the stage must have a cell,
  // because a null from Holder is not checked here.
  Object* ModelRoot(CT solo) const { return Holder(solo)->GetChild(0); }

  // The joystick base's centre on screen and a pointer held `offset` pixels from it.
  Vector2 BaseCentre() const { return RectTransformOf(stage->backRect->object())->ScreenRect().center(); }
  // Presses at the centre for one frame and moves in the next, so that the drag begins on the
  // joystick base even where `offset` ends outside it. The pointer stays down until
  // ReleaseJoystick.
  void HoldJoystick(Vector2 offset) {
    engine->input().SetPointer(BaseCentre(), true);
    Step();
    engine->input().SetPointer(BaseCentre() + offset, true);
    Step();
  }
  void ReleaseJoystick() {
    engine->input().SetPointer(engine->input().pointerPosition(), false);
    Step();
  }

  // Touches moved from `from` to `to` in `frames` steps, then lifted.
  void Touches(std::vector<Vector2> from, std::vector<Vector2> to, int frames = 6) {
    // Runs frames + 1 steps: f = 0 puts the touches down at `from`, which gives the gesture its
    // baseline, and the last step reaches `to`. The touches are still down on return, so a test
    // can look at the pivot or go on with another Touches call before Lift. `to` needs at least as
    // many points as `from`.
    for (int f = 0; f <= frames; ++f) {
      std::vector<Vector2> now;
      const float t = static_cast<float>(f) / frames;
      for (size_t i = 0; i < from.size(); ++i) now.push_back(from[i] + (to[i] - from[i]) * t);
      engine->input().SetTouches(now);
      Step();
    }
  }
  void Lift() {
    engine->input().SetTouches({});
    Step();
  }
};

TEST_F(StageTest, EachSoloShowsItsOwnFigureWithItsWalkingSpeed) {
  OpenStage(CT::tobbinSolo);
  ASSERT_NE(cell(), nullptr);
  EXPECT_FLOAT_EQ(cell()->speedo, stage->moveSpeed);
  // With speedo at 1, realSpeedo shows the figure's own factor. The expected values are 0.875
  // times 0.5, 0.9 or 1, as in 0.875 * 0.9 = 0.7875 for vesperSolo.
  cell()->speedo = 1;
  const struct {
    CT type;
    float realSpeedo;
  } cases[] = {{CT::dumdumSolo, 0.4375f}, {CT::vesperSolo, 0.7875f}, {CT::tobbinSolo, 0.875f},
               {CT::mossSolo, 0.875f},    {CT::ruskSolo, 0.7875f},   {CT::pellaSolo, 0.4375f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    cell()->ModelSetting(c.type);
    EXPECT_NEAR(cell()->realSpeedo, c.realSpeedo, 1e-6f);
    for (CT solo : {CT::vesperSolo, CT::tobbinSolo, CT::mossSolo, CT::ruskSolo, CT::dumdumSolo, CT::pellaSolo})
      EXPECT_EQ(Holder(solo)->activeSelf(), solo == c.type);
    ASSERT_NE(cell()->selectedAnim.get(), nullptr);
    EXPECT_TRUE(cell()->selectedAnim->object()->IsChildOf(Holder(c.type)));
    EXPECT_EQ(cell()->characterTransform.get(), Holder(c.type));
  }
  // A type that is no solo hides all six and chooses nothing new.
  cell()->ModelSetting(static_cast<CT>(12));
  for (CT solo : {CT::vesperSolo, CT::tobbinSolo, CT::mossSolo, CT::ruskSolo, CT::dumdumSolo, CT::pellaSolo})
    EXPECT_FALSE(Holder(solo)->activeSelf());
}

TEST_F(StageTest, ChoosingAFigureStartsFromTheResetPose) {
  OpenStage(CT::mossSolo);
  Object* root = ModelRoot(CT::mossSolo);
  // Three places are disturbed: the model root's position and scale, the holder's turn and the
  // animator's parameters. Choosing the same figure again must reset them all, even though the
  // selection does not change.
  root->transform().SetLocalPosition({0.3f, 0, 1});
  root->transform().SetLocalScale({2, 2, 2});
  Holder(CT::mossSolo)->transform().SetLocalEulerAngles({0, 40, 0});
  cell()->selectedAnim->SetBool("walk", true);
  cell()->selectedAnim->SetTrigger("jump");
  cell()->ModelSetting(CT::mossSolo);
  EXPECT_EQ(root->transform().localPosition(), (Vector3{0, 0, 0}));
  EXPECT_EQ(root->transform().localScale(), (Vector3{0.875f, 0.875f, 0.875f}));
  EXPECT_LT(TurnBetween(root->transform().localRotation(), Quaternion::Euler(0, 180, 0)), 0.01f);
  EXPECT_LT(TurnBetween(Holder(CT::mossSolo)->transform().localRotation(), Quaternion{}), 0.01f);
  EXPECT_FALSE(cell()->selectedAnim->GetBool("walk"));
  EXPECT_FALSE(cell()->selectedAnim->IsTriggerSet("jump"));
}

TEST_F(StageTest, WalkingStopsAtTheEdgeOfTheViewAndWithinTheDepthBand) {
  OpenStage(CT::tobbinSolo);
  Object* root = ModelRoot(CT::tobbinSolo);
  const Camera* camera = Camera::main();
  // To the right for long enough to leave the view many times over.
  HoldJoystick({150, 0});
  EXPECT_TRUE(cell()->walkBool);
  EXPECT_TRUE(cell()->selectedAnim->GetBool("walk"));
  StepSeconds(8);
  // It stops with its side, not its middle, at the view's edge.
  const Vector3 v = camera->WorldToViewportPoint(root->transform().position());
  const float halfWidth = CharacterCellController::kHalfWidth / CharacterCellController::kRootScale *
                          root->transform().lossyScale().x;
  const Vector3 side = camera->WorldToViewportPoint(root->transform().position() +
                                                    camera->object()->transform().right() * halfWidth);
  EXPECT_NEAR(side.x, 1, 1e-3f);
  EXPECT_LT(v.x, 0.95f);
  // On the character container's floor.
  EXPECT_NEAR(root->transform().localPosition().y, 0, 1e-4f);
  EXPECT_NEAR(root->transform().position().y, Container()->transform().position().y, 1e-4f);
  EXPECT_LT(TurnBetween(root->transform().localRotation(), Quaternion::Euler(0, 90, 0)), 0.01f);
  ReleaseJoystick();
  EXPECT_FALSE(cell()->selectedAnim->GetBool("walk"));

  // Away from the viewer, then toward.
  HoldJoystick({0, 150});
  StepSeconds(12);
  EXPECT_NEAR(root->transform().localPosition().z, 2, kEps);
  ReleaseJoystick();
  HoldJoystick({0, -150});
  StepSeconds(12);
  EXPECT_NEAR(root->transform().localPosition().z, -0.9f, kEps);
  EXPECT_LT(TurnBetween(root->transform().localRotation(), Quaternion::Euler(0, 180, 0)), 0.01f);
  ReleaseJoystick();
}

TEST_F(StageTest, TheKnobFollowsThePointerUpToTheRadiusAndGivesDirectionAndAngle) {
  OpenStage(CT::ruskSolo);
  ASSERT_FLOAT_EQ(stage->maxDistance, 100);
  const struct {
    Vector2 offset, knob, direction;
    float angle;
  } cases[] = {{{150, 0}, {100, 0}, {1, 0}, 90},   {{40, 0}, {40, 0}, {1, 0}, 90},
               {{-150, 0}, {-100, 0}, {-1, 0}, -90}, {{0, -300}, {0, -100}, {0, -1}, 180},
               {{0, 60}, {0, 60}, {0, 1}, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.angle);
    // The knob is the offset cut to a length of 100, while the direction has length 1 however far
    // the pointer is: {150, 0} gives knob {100, 0} and {40, 0} gives knob {40, 0}, both with
    // direction {1, 0}. Angles count from up on the joystick: right is 90, left -90 and down 180.
    HoldJoystick(c.offset);
    const Vector2 knob = stage->btnRect->anchoredPosition();
    EXPECT_NEAR(knob.x, c.knob.x, 0.01f);
    EXPECT_NEAR(knob.y, c.knob.y, 0.01f);
    EXPECT_NEAR(cell()->walkLoc.x, c.direction.x, kEps);
    EXPECT_NEAR(cell()->walkLoc.y, c.direction.y, kEps);
    EXPECT_NEAR(std::fabs(cell()->walkRot), std::fabs(c.angle), 0.01f);
    // Straight down may come out as 180 or -180, which is the same turn, so the sign is checked
    // only away from there.
    if (std::fabs(c.angle) < 179) {
      EXPECT_NEAR(cell()->walkRot, c.angle, 0.01f);
    }
    ReleaseJoystick();
    EXPECT_EQ(stage->btnRect->anchoredPosition(), (Vector2{0, 0}));
    EXPECT_FALSE(stage->moveDown);
  }
}

TEST_F(StageTest, PressingTheJoystickSilencesTheDanceAtOnce) {
  OpenStage(CT::pellaSolo);
  Tap(stage->danceBtn->object());
  AudioSource* source = stage->source.get();
  ASSERT_NE(source, nullptr);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(source->clip(), Data::danceSound());
  EXPECT_TRUE(source->loop);
  Step(3);
  EXPECT_EQ(cell()->selectedAnim->stateName(), "dance");

  // Only a press at the centre, without movement: the sound has to stop on the frame of the press,
  // before any direction exists. The clip and the loop flag must be cleared as well, so nothing of
  // the dance is left on the source.
  engine->input().SetPointer(BaseCentre(), true);
  Step();
  EXPECT_TRUE(stage->moveDown);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->clip(), nullptr);
  EXPECT_FALSE(source->loop);
  ReleaseJoystick();
  EXPECT_EQ(stage->btnRect->anchoredPosition(), (Vector2{0, 0}));

  // Wave and Jump play once, each replacing what played.
  Tap(stage->waveBtn->object());
  EXPECT_EQ(source->clip(), Data::waveSound());
  EXPECT_FALSE(source->loop);
  Tap(stage->jumpBtn->object());
  EXPECT_EQ(source->clip(), Data::jumpSound());
  EXPECT_TRUE(source->isPlaying());
}

TEST_F(StageTest, APageStageOffersItsTwoCharactersWithTheirPortraits) {
  OpenStage(CT::ptPage, "BK01_CHA02");
  EXPECT_TRUE(stage->characterCell->activeInHierarchy());
  EXPECT_EQ(stage->char1Btn->object()->GetComponent<Image>()->sprite(), stage->pellaSpr);
  EXPECT_EQ(stage->char2Btn->object()->GetComponent<Image>()->sprite(), stage->tobbinSpr);
  ASSERT_NE(stage->pellaSpr, nullptr);
  EXPECT_TRUE(Holder(CT::pellaSolo)->activeSelf());
  EXPECT_FALSE(Holder(CT::tobbinSolo)->activeSelf());
  // The instance stands on its target, where gestures do not reach it.
  EXPECT_EQ(cell()->object()->parent(), Target("BK01_CHA02"));
  // objTrans is what the gestures turn, so an empty one keeps drags and pinches off a character
  // that stands on a target.
  EXPECT_FALSE(Handler()->objTrans);

  See("BK01_CHA02", 3);
  Tap(stage->char2Btn->object());
  EXPECT_TRUE(Holder(CT::tobbinSolo)->activeSelf());
  EXPECT_FALSE(Holder(CT::pellaSolo)->activeSelf());
  Tap(stage->char1Btn->object());
  EXPECT_TRUE(Holder(CT::pellaSolo)->activeSelf());
}

TEST_F(StageTest, ALostTargetSendsTheWalkingFigureGlidingHomeAndASecondSightBringsItBack) {
  Object* page = Target("BK01_CHA03");
  OpenStage(CT::vrPage, "BK01_CHA03");
  EXPECT_TRUE(Holder(CT::vesperSolo)->activeSelf());
  See("BK01_CHA03", 3);
  // Turning the page gives the glide a turn to undo: the figure has none of its own relative to
  // the page, but is 90 degrees off once it hangs under the container.
  page->transform().SetLocalRotation(Quaternion::Euler(0, 90, 0));
  HoldJoystick({0, 150});
  StepSeconds(0.5f);

  See("BK01_CHA03", 0);  // lost: the AR layer switches the content off and the stage glides
  EXPECT_EQ(scan->relocations, 1);
  Object* figure = cell()->object();
  EXPECT_EQ(figure->parent(), Container());
  for (Renderer* r : figure->GetComponentsInChildren<MeshRenderer>(true)) EXPECT_TRUE(r->enabled());
  // Position and scale ease out; the turn follows the elapsed fraction.
  const float start = figure->transform().localPosition().magnitude();
  ASSERT_GT(start, 0.5f);
  StepSeconds(stage->relocateSec * 0.1f);
  const float early = figure->transform().localPosition().magnitude();
  EXPECT_GT(early, 0.1f * start);
  EXPECT_LT(early, 0.95f * start);
  StepSeconds(stage->relocateSec * 0.3f);
  // By now 0.1 + 0.3 = 0.4 of the time has passed. The turn left is 90 * (1 - 0.4 - 1/60) = 52.5
  // degrees, and the tolerance of 4 leaves room for whole-frame rounding.
  EXPECT_NEAR(TurnBetween(figure->transform().localRotation(), Quaternion{}), 90 * (1 - 0.4f - 1 / 60.0f), 4);
  StepSeconds(stage->relocateSec * 0.6f + 0.1f);
  // Compared exactly, since the glide has to end in the home pose and not just close to it. The
  // joystick is still held here: walking moves the model root, so it does not disturb the figure's
  // own transform.
  EXPECT_EQ(figure->transform().localPosition(), (Vector3{0, 0, 0}));
  EXPECT_EQ(figure->transform().localScale(), (Vector3{1, 1, 1}));
  EXPECT_EQ(figure->transform().localRotation(), Quaternion{});
  ReleaseJoystick();

  // Seen again: the scan screen puts it back at the page's origin.
  See("BK01_CHA03", 3);
  stage->Rescanned(page);
  EXPECT_EQ(figure->parent(), page);
  EXPECT_EQ(figure->transform().localPosition(), (Vector3{0, 0, 0}));
  EXPECT_EQ(figure->transform().localScale(), (Vector3{1, 1, 1}));
}

TEST_F(StageTest, LosingTheTargetAgainDuringAGlideRestartsItFromWhereTheFigureIs) {
  Object* page = Target("BK02_CHA04");
  OpenStage(CT::mdPage, "BK02_CHA04");
  See("BK02_CHA04", 3);
  page->transform().SetLocalRotation(Quaternion::Euler(0, 90, 0));
  See("BK02_CHA04", 0);
  Object* figure = cell()->object();
  StepSeconds(stage->relocateSec * 0.5f);
  const float midway = TurnBetween(figure->transform().localRotation(), Quaternion{});
  ASSERT_NEAR(midway, 45, 4);
  stage->Relocate();
  EXPECT_EQ(figure->parent(), Container());
  // The new glide turns from the figure's present turn and takes its whole time from there:
  // when the first would have ended, the figure is still half way.
  StepSeconds(stage->relocateSec * 0.5f);
  // Half of the new glide leaves half of the present turn, about 45 / 2 = 22.5 degrees. Had the
  // first glide simply run on, the turn would be 0 by now.
  EXPECT_NEAR(TurnBetween(figure->transform().localRotation(), Quaternion{}), midway / 2, 3);
  StepSeconds(stage->relocateSec * 0.6f);
  EXPECT_EQ(figure->transform().localRotation(), Quaternion{});
  EXPECT_EQ(figure->transform().localPosition(), (Vector3{0, 0, 0}));

  // Rescanned during a glide stops it on the page.
  stage->Relocate();
  Step(5);
  stage->Rescanned(page);
  Step(30);
  EXPECT_EQ(figure->parent(), page);
  EXPECT_EQ(figure->transform().localPosition(), (Vector3{0, 0, 0}));
}

TEST_F(StageTest, RelocateAndRescannedWithoutACharacterDoNothing) {
  Object* page = Target("BK01_CHA02");
  OpenStage(CT::ptPage, "BK01_CHA02");
  Destroy(stage->Character());
  Step(1);
  ASSERT_EQ(stage->Character(), nullptr);
  stage->Relocate();
  // An empty repositionCor means that no glide was started, and the two child counts below show
  // that neither call made a new character.
  EXPECT_FALSE(stage->repositionCor);
  stage->Rescanned(page);
  Step(3);
  EXPECT_EQ(page->childCount(), 0);
  EXPECT_EQ(Container()->childCount(), 0);
}

TEST_F(StageTest, JoystickDirectionsStayOnScreenWhenTheTargetIsTurned) {
  Object* page = Target("BK01_CHA04");
  OpenStage(CT::mdPage, "BK01_CHA04");
  See("BK01_CHA04", 3);
  page->transform().SetLocalRotation(Quaternion::Euler(0, 90, 0));
  Object* root = ModelRoot(CT::mossSolo);
  const float x0 = Camera::main()->WorldToViewportPoint(root->transform().position()).x;
  HoldJoystick({150, 0});
  // The page's turn of 90 is taken out of the joystick's: {1, 0} at 90 degrees becomes {0, 1} at 0
  // in the page's own axes. Once the page's turn is applied to the walk, the figure moves right on
  // the screen.
  EXPECT_NEAR(cell()->walkLoc.x, 0, kEps);
  EXPECT_NEAR(cell()->walkLoc.y, 1, kEps);
  EXPECT_NEAR(cell()->walkRot, 0, 0.01f);
  StepSeconds(0.3f);
  // Right on the joystick is right on the screen.
  EXPECT_GT(Camera::main()->WorldToViewportPoint(root->transform().position()).x, x0 + 0.005f);
  ReleaseJoystick();
}

TEST_F(StageTest, ACoverStageDancesAllSixToTheTitleMusicWithoutJoystickOrActions) {
  OpenStage(CT::cover, "BK01_00");
  EXPECT_FALSE(stage->moveCell->activeSelf());
  EXPECT_FALSE(stage->actionCell->activeSelf());
  EXPECT_FALSE(stage->characterCell->activeSelf());
  AudioSource* source = stage->source.get();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(source->clip(), Data::titleScanSound());
  ASSERT_NE(source->clip(), nullptr);
  EXPECT_TRUE(source->loop);
  Step(3);
  // A cover has no cell controller, so `cont` stays empty and the six figures are reached through
  // destObj. cell() and Holder() give null here.
  EXPECT_EQ(stage->cont.get(), nullptr);
  Object* six = stage->destObj.get();
  ASSERT_NE(six, nullptr);
  EXPECT_EQ(six->GetComponent<CharacterCellController>(), nullptr);
  EXPECT_EQ(six->parent(), Target("BK01_00"));
  const auto animators = six->GetComponentsInChildren<Animator>();
  ASSERT_EQ(animators.size(), 6u);
  for (Animator* a : animators) EXPECT_EQ(a->stateName(), "dance") << a->object()->name;
  StepSeconds(3);
  for (Animator* a : animators) EXPECT_EQ(a->stateName(), "dance") << a->object()->name;
}

TEST_F(StageTest, ClosingStartsTheTrackerAndTakesTheFigureAway) {
  for (CT type : {CT::cover, CT::dumdumSolo}) {
    SCOPED_TRACE(static_cast<int>(type));
    OpenStage(type);
    Ref<Object> figure = stage->Character();
    ASSERT_TRUE(figure);
    ObjectTracker* tracker = Service<ArKit>::Get()->GetObjectTracker();
    // Stopped beforehand, so that the active tracker checked below must come from closing.
    tracker->Stop();
    // The fixture's `stage` is a plain pointer and must not be used once the stage has closed, so
    // a Ref, which turns false when its object is destroyed, watches it. OpenStage sets `stage`
    // anew on the next pass.
    Ref<CharacterController> open = stage;
    Tap(stage->closeBtn->object());
    EXPECT_FALSE(open);
    EXPECT_FALSE(figure);
    EXPECT_TRUE(tracker->IsActive());
    EXPECT_EQ(Container()->childCount(), 0);
  }
}

// ---- gestures on a character started from a list ----

TEST_F(StageTest, ADragTurnsOrTiltsTheCharacterAndTheTurnStaysForTheNextGesture) {
  OpenStage(CT::vesperSolo);
  Object* figure = cell()->object();
  EXPECT_EQ(Handler()->objTrans.get(), figure);
  // Half the screen's width sideways: a turn of -90 about the vertical axis.
  Touches({{200, 1000}}, {{740, 1000}});
  ASSERT_TRUE(Handler()->rotObj);
  EXPECT_EQ(Handler()->rotObj->name, "rotTemp");
  // During the gesture the figure hangs under a temporary pivot that takes the turn. Lifting hands
  // the figure back to the container with the turn kept in its own rotation.
  EXPECT_EQ(figure->parent(), Handler()->rotObj.get());
  Lift();
  EXPECT_FALSE(Handler()->rotObj);
  EXPECT_EQ(figure->parent(), Container());
  EXPECT_LT(TurnBetween(figure->transform().localRotation(), Quaternion::Euler(0, -90, 0)), 0.05f);
  // A second drag of a quarter width goes on from there.
  Touches({{200, 1000}}, {{470, 1000}});
  Lift();
  EXPECT_LT(TurnBetween(figure->transform().localRotation(), Quaternion::Euler(0, -135, 0)), 0.05f);
  Step(2);
  EXPECT_EQ(Container()->childCount(), 1);  // the pivots are gone

  // A mostly vertical drag of 0.5 tilts by 45 about the horizontal axis.
  figure->transform().SetLocalRotation({});
  // The 540 pixels of vertical movement count as 0.5 because they are measured against the width
  // too; at 90 degrees per unit this gives 45. The 20 pixels sideways are the smaller part and
  // must not turn the figure.
  Touches({{540, 600}}, {{560, 1140}});
  Lift();
  EXPECT_LT(TurnBetween(figure->transform().localRotation(), Quaternion::Euler(45, 0, 0)), 0.05f);
}

TEST_F(StageTest, APinchScalesTheCharacterAndStopsExactlyAtTheLimits) {
  OpenStage(CT::mossSolo);
  Object* figure = cell()->object();
  Touches({{440, 1000}, {640, 1000}}, {{340, 1000}, {740, 1000}});  // twice the distance
  ASSERT_TRUE(Handler()->rotObj);
  EXPECT_NEAR(Handler()->rotObj->transform().localScale().x, 2, 1e-4f);
  // Starts where the touches already are, so the gesture goes on without a jump. The distance
  // grows from 400 to 800, which asks for 2 * 2 = 4, and the pivot stops at 2.
  Touches({{340, 1000}, {740, 1000}}, {{140, 1000}, {940, 1000}});  // twice again: past sizeMax
  EXPECT_EQ(Handler()->rotObj->transform().localScale(), (Vector3{2, 2, 2}));
  Lift();
  EXPECT_NEAR(figure->transform().localScale().x, 2, 1e-5f);
  // The next pinch starts at 2; pinching far in stops at sizeMin.
  Touches({{140, 1000}, {940, 1000}}, {{520, 1000}, {560, 1000}});
  EXPECT_EQ(Handler()->rotObj->transform().localScale(), (Vector3{0.5f, 0.5f, 0.5f}));
  Lift();
  EXPECT_NEAR(figure->transform().localScale().x, 0.5f, 1e-5f);
  EXPECT_NEAR(figure->transform().localScale().z, 0.5f, 1e-5f);
}

TEST_F(StageTest, GesturesWithoutACharacterOrOnTheJoystickChangeNothing) {
  // No stage: nothing to turn.
  Touches({{200, 1000}}, {{740, 1000}});
  EXPECT_FALSE(Handler()->rotObj);
  Lift();
  EXPECT_EQ(Container()->childCount(), 0);

  // A drag that starts on the joystick walks and does not turn.
  OpenStage(CT::vesperSolo);
  Object* figure = cell()->object();
  HoldJoystick({150, 0});
  StepSeconds(0.2f);
  EXPECT_FALSE(Handler()->rotObj);
  ReleaseJoystick();
  EXPECT_EQ(figure->transform().localRotation(), Quaternion{});

  // A character on a target does not react either.
  Tap(stage->closeBtn->object());
  OpenStage(CT::vrPage, "BK01_CHA03");
  Touches({{200, 1000}}, {{740, 1000}});
  EXPECT_FALSE(Handler()->rotObj);
  Lift();
}

TEST(TransformGestureTest, CountsPointersAndReportsMovementAndScalePerUpdate) {
  Engine engine;
  auto* gesture = Object::Create("g")->AddComponent<TransformGesture>();
  int updates = 0, completed = 0;
  gesture->transformed.AddListener([&] { ++updates; });
  gesture->transformCompleted.AddListener([&] { ++completed; });
  gesture->Feed({{100, 100}}, false, 1000);
  EXPECT_EQ(gesture->activePointers(), 1);
  gesture->Feed({{300, 150}}, false, 1000);
  EXPECT_EQ(updates, 1);
  // Movement is divided by the third argument of Feed: 200 / 1000 = 0.2 across and 50 / 1000 =
  // 0.05 up. The first Feed only set the baseline, so this is the first update.
  EXPECT_NEAR(gesture->deltaPosition().x, 0.2f, 1e-6f);
  EXPECT_NEAR(gesture->deltaPosition().y, 0.05f, 1e-6f);
  EXPECT_FLOAT_EQ(gesture->deltaScale(), 1);
  // A second finger: a new baseline, no jump.
  gesture->Feed({{300, 150}, {500, 150}}, false, 1000);
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(gesture->activePointers(), 2);
  gesture->Feed({{250, 150}, {550, 150}}, false, 1000);
  EXPECT_EQ(updates, 2);
  // The fingers go from 200 to 300 pixels apart, a ratio of 1.5, while their midpoint stays at x =
  // 400, so the movement is 0.
  EXPECT_NEAR(gesture->deltaScale(), 1.5f, 1e-6f);
  EXPECT_NEAR(gesture->deltaPosition().x, 0, 1e-6f);
  gesture->Feed({}, false, 1000);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(gesture->activePointers(), 0);
  // Begun on the interface: no updates and no completion.
  gesture->Feed({{100, 100}}, true, 1000);
  // The flag is false from here on, but the drag must stay ignored until the finger is lifted,
  // because where it began decides.
  gesture->Feed({{400, 100}}, false, 1000);
  gesture->Feed({}, false, 1000);
  EXPECT_EQ(updates, 2);
  EXPECT_EQ(completed, 1);
}

}  // namespace
}  // namespace arbook::test
