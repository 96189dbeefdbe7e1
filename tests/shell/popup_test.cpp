// Popup dialogs: the eight forms, their buttons and actions, the AR tracker switch and the
// Korean text shift.
#include <gtest/gtest.h>

#include <functional>

#include "platform/backends/sim/sim_service_set.h"
#include "platform/backends/sim/sim_services.h"
#include "platform/services/preferences.h"
#include "platform/services/app_assets.h"
#include "scenes/shell/popup_ui.h"
#include "shell/canvas_manager.h"
#include "shell/main_controller.h"
#include "shell/popup_controller.h"
#include "shell_fixture.h"

namespace arbook::test {
namespace {

class Popup : public ShellFixture {
 protected:
  // The language is stored before the base scene loads, so start-up already finds it. A test that
  // stores none gets the first run's Korean.
  void StartIn(const std::string& lang) {
    Preferences::SetString("lang", lang);
    StartBase();
  }
  static PopupController* Ctl(Object* popup) { return popup->GetComponent<PopupController>(); }
  // Reads the button's own flag, so a hidden parent panel does not change the answer.
  static bool Shown(const Ref<Button>& b) { return b->object()->activeSelf(); }
};

// The buttons expected for one form. Even forms carry a picture, forms 3, 4, 7 and 8 ask yes or
// no, and forms from 5 on add the big button. The close control has no field because every form
// shows it.
struct FormCase {
  int form;
  bool picture, ok, yes, no, big;
};

TEST_F(Popup, EachFormShowsTheButtonsOfItsRowAndPlacesTheMessage) {
  StartIn("eng");
  SpritePtr spr = AppAssets::Get().Picture("ui/popupPicture");
  const FormCase cases[] = {
      {1, false, true, false, false, false}, {2, true, true, false, false, false},
      {3, false, false, true, true, false},  {4, true, false, true, true, false},
      {5, false, true, false, false, true},  {6, true, true, false, false, true},
      {7, false, false, true, true, true},   {8, true, false, true, true, true},
  };
  auto noop = [] {};
  // The order must follow the form numbers, since form n is opened as open[n - 1]. The arguments
  // alone choose the form: a leading sprite adds the picture, one action after the message makes a
  // question, and after a big label one action gives OK plus big while two give Yes, No and big.
  const std::function<Object*()> open[] = {
      [&] { return CanvasManager::StartPop("msg"); },
      [&] { return CanvasManager::StartPop(spr, "msg"); },
      [&] { return CanvasManager::StartPop("msg", noop); },
      [&] { return CanvasManager::StartPop(spr, "msg", noop); },
      [&] { return CanvasManager::StartPop("msg", "big", noop); },
      [&] { return CanvasManager::StartPop(spr, "msg", "big", noop); },
      [&] { return CanvasManager::StartPop("msg", "big", noop, noop); },
      [&] { return CanvasManager::StartPop(spr, "msg", "big", noop, noop); },
  };
  for (const FormCase& c : cases) {
    SCOPED_TRACE("form " + std::to_string(c.form));
    Object* popup = open[c.form - 1]();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->name, "PopupUI");
    PopupController* p = Ctl(popup);
    EXPECT_EQ(Shown(p->btnOk), c.ok);
    EXPECT_EQ(Shown(p->btnYes), c.yes);
    EXPECT_EQ(Shown(p->btnNo), c.no);
    EXPECT_EQ(Shown(p->btnBig), c.big);
    EXPECT_TRUE(Shown(p->btnBack));
    EXPECT_EQ(p->txtPop->text(), "msg");
    if (c.big) {
      EXPECT_EQ(p->txtBig->text(), "big");
    }
    EXPECT_EQ(p->imgCell->activeSelf(), c.picture);
    if (c.picture) {
      EXPECT_EQ(p->imgCell->GetChild(0)->GetComponent<Image>()->sprite(), spr);
    }
    // A picture takes the left 30% of the width, so the message and button cells start at anchor
    // 0.3 instead of 0. Zero offsets put their lower left corner exactly on that anchor.
    for (RectTransform* cell : {p->txtCell.get(), p->btnCell.get()}) {
      EXPECT_FLOAT_EQ(cell->anchorMin.x, c.picture ? 0.3f : 0.0f);
      EXPECT_EQ(cell->offsetMin, (Vector2{0, 0}));
    }
    // These labels are checked in every form, so they must be set even on buttons the form hides.
    EXPECT_EQ(p->txtOk->text(), "OK");
    EXPECT_EQ(p->txtYes->text(), "Yes");
    EXPECT_EQ(p->txtNo->text(), "No");
    // A closed popup is removed only as the frame ends, so the step clears it before the next form
    // opens.
    p->Close();
    Step();
  }
}

TEST_F(Popup, TheQuestionsYesAndTheBigButtonRunTheCallersActionThenClose) {
  StartIn("eng");
  std::vector<std::string> calls;
  Object* question = CanvasManager::StartPop("q", [&] { calls.push_back("yes"); });
  // With two actions the last one belongs to the big button: pressing it must add "big" and leave
  // "click" unrun.
  Object* both =
      CanvasManager::StartPop("q", "more", [&] { calls.push_back("click"); }, [&] { calls.push_back("big"); });
  Step();
  Ctl(question)->btnYes->Press();
  // The press itself marks the popup for destruction, but it stays in the container until the
  // frame ends. That is why the count is taken only after the later Step.
  EXPECT_TRUE(question->pendingDestroy());
  Ctl(both)->btnBig->Press();
  EXPECT_TRUE(both->pendingDestroy());
  EXPECT_EQ(calls, (std::vector<std::string>{"yes", "big"}));
  Step();
  EXPECT_EQ(CountInContainer("PopupUI"), 0);
}

TEST_F(Popup, OkStartsTheTrackerAgainAndTheBigMessageStopsIt) {
  StartIn("eng");
  SimArKit& kit = SimServices().arKit;
  ObjectTracker& tracker = *kit.GetObjectTracker();
  tracker.Stop();  // as the scan screen does while its list is open
  Object* message = CanvasManager::StartPop("page not ready");
  Step();
  Ctl(message)->btnOk->Press();
  EXPECT_TRUE(message->pendingDestroy());
  EXPECT_TRUE(tracker.IsActive());

  // Remembers the length of the history so that the starts and stops of the first half stay out of
  // the comparison.
  const std::size_t before = kit.trackerHistory().size();
  // The tracker is already active here, yet the call is still recorded. The expected list is
  // therefore this start, the stop from opening the big message, and the start from OK.
  tracker.Start();
  Object* offer = CanvasManager::StartPop("log in?", "Log In", [] {});
  // Checked before any frame runs: the stop must happen inside StartPop.
  EXPECT_FALSE(tracker.IsActive());
  Step();
  Ctl(offer)->btnOk->Press();
  const std::vector<std::string> after(kit.trackerHistory().begin() + static_cast<std::ptrdiff_t>(before),
                                       kit.trackerHistory().end());
  EXPECT_EQ(after, (std::vector<std::string>{"start", "stop", "start"}));
}

TEST_F(Popup, NoAndTheCloseControlClearTheQuitQuestionFlag) {
  StartIn("eng");
  for (bool useNo : {true, false}) {
    // Set again in each round, so the close control cannot pass on the flag that No has already
    // cleared.
    MainController::isExit = true;
    Object* popup = CanvasManager::StartPop("quit?", [] {});
    Step();
    PopupController* p = Ctl(popup);
    (useNo ? p->btnNo : p->btnBack)->Press();
    EXPECT_FALSE(MainController::isExit);
    EXPECT_TRUE(popup->pendingDestroy());
    Step();
  }
}

TEST_F(Popup, EveryTextTakesTheCurrentFontAndTheAppColour) {
  StartIn("chn");
  // The template's texts are blue here: only the popup itself can make them brown.
  RegisterRecoloured("PopupUI", BuildPopupUI, Color32{20, 90, 200, 255});
  Object* popup = CanvasManager::StartPop("msg");
  // Passing true includes inactive objects, so the labels of hidden buttons are checked as well.
  std::vector<Text*> texts = popup->GetComponentsInChildren<Text>(true);
  // An empty list would let the loop below pass without checking anything.
  ASSERT_FALSE(texts.empty());
  for (Text* t : texts) {
    EXPECT_EQ(t->font(), Data::chnFont()) << t->object()->name;
    EXPECT_EQ(t->color().To32(), (Color32{89, 37, 2, 255})) << t->object()->name;
  }
  EXPECT_EQ(Ctl(popup)->txtOk->text(), "确定");
}

// The popup is created with both panels hidden, and one frame later they are shown with their
// visible texts lowered. The test compares each text's top edge before and after that frame.
TEST_F(Popup, AKoreanPopupShowsOnlyOnceItsVisibleTextsAreShifted) {
  StartBase();  // the first run's language is Korean
  ASSERT_EQ(Data::font(), Data::korFont());
  Object* popup = CanvasManager::StartPop("앱을 종료할까요? 이 문장은 길어서 줄이 바뀝니다.", [] {});
  PopupController* p = Ctl(popup);
  EXPECT_FALSE(p->backObj->activeSelf());
  EXPECT_FALSE(p->popObj->activeSelf());
  struct Before {
    Text* text;
    float top;
  };
  // The tops must be recorded before the first Step, because that frame moves them.
  std::vector<Before> before;
  for (Text* t : popup->GetComponentsInChildren<Text>(true)) before.push_back({t, RectTransformOf(t)->offsetMax.y});

  Step();
  EXPECT_TRUE(p->backObj->activeSelf());
  EXPECT_TRUE(p->popObj->activeSelf());
  EXPECT_TRUE(p->korEdited);
  int shifted = 0;
  for (const Before& b : before) {
    // Visibility is read after the step, once the panels are on. Texts of buttons this form hides
    // must keep their old top.
    const bool visible = b.text->object()->activeInHierarchy();
    float expected = b.top;
    if (visible) {
      // A best-fit text is shifted by a third of the size it was really drawn with, others by a
      // third of their set size. At size 30 a top of 0 becomes -10.
      const int size = b.text->resizeTextForBestFit() ? b.text->usedFontSize() : b.text->fontSize();
      ASSERT_GT(size, 0) << b.text->object()->name;
      expected -= size / 3.0f;
      ++shifted;
    }
    EXPECT_FLOAT_EQ(RectTransformOf(b.text)->offsetMax.y, expected) << b.text->object()->name;
  }
  EXPECT_EQ(shifted, 3);  // the message, Yes and No
  EXPECT_GE(p->txtPop->usedFontSize(), p->txtPop->resizeTextMinSize());
  EXPECT_LE(p->txtPop->usedFontSize(), p->txtPop->resizeTextMaxSize());

  // Once only.
  const float yesTop = RectTransformOf(p->txtYes)->offsetMax.y;
  Step(3);
  EXPECT_FLOAT_EQ(RectTransformOf(p->txtYes)->offsetMax.y, yesTop);
}

TEST_F(Popup, EnglishAndChinesePopupsShowAtOnceUnshifted) {
  for (const char* lang : {"eng", "chn"}) {
    Preferences::SetString("lang", lang);
    // Only the first round loads the scene. The Chinese round changes the stored language on the
    // running one and reopens the menu.
    if (!Data::data()) StartBase();
    CanvasManager::StartUI(Enums::UI::main);
    Step();
    Object* popup = CanvasManager::StartPop("msg", [] {});
    PopupController* p = Ctl(popup);
    EXPECT_TRUE(p->backObj->activeSelf()) << lang;
    EXPECT_TRUE(p->popObj->activeSelf()) << lang;
    const float top = RectTransformOf(p->txtYes)->offsetMax.y;
    // A Korean popup would have shifted within the first of these frames, so an unchanged top
    // shows that no late shift comes.
    Step(2);
    EXPECT_FLOAT_EQ(RectTransformOf(p->txtYes)->offsetMax.y, top) << lang;
    p->Close();
    Step();
  }
}

}  // namespace
}  // namespace arbook::test
