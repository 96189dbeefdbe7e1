// The main menu: language restore and change with the Korean shift of the scan label, sound
// with the "isMute" preference, the back key's quit question, the language list's pictures and
// the login icon.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/services/application.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/toggle.h"
#include "scenes/shell/main_ui.h"
#include "platform/services/localization.h"
#include "platform/services/preferences.h"
#include "shell/canvas_manager.h"
#include "shell/main_controller.h"
#include "shell/popup_controller.h"
#include "shell_fixture.h"

namespace arbook::test {
namespace {

// The accessors look everything up again at each call, because BackToMenu puts a new menu in place
// and pointers into the old one must not be used after it.
class MainMenu : public ShellFixture {
 protected:
  MainController* Menu() const { return Data::mainController(); }
  Text* ScanLabel() const { return Find(Menu()->object(), "txt_Scan")->GetComponent<Text>(); }
  float LabelTop() const { return RectTransformOf(ScanLabel())->offsetMax.y; }
  AudioSource* Music() const { return Data::soundSource(); }
  std::string SoundPicture() const { return Menu()->soundImg->pictureName(); }
  std::string DropPicture() const { return Menu()->langDrop->object()->GetComponent<Image>()->pictureName(); }
  void BackToMenu() {
    CanvasManager::StartUI(Enums::UI::main);
    Step(2);
  }
};

TEST_F(MainMenu, FirstRunIsKoreanWithTheScanLabelShiftedOnce) {
  StartBase();
  EXPECT_EQ(Preferences::GetString("lang"), "kor");
  // The dropdown's values stand for the languages in a fixed order: 0 is English, 1 Korean and 2
  // Chinese.
  EXPECT_EQ(Menu()->langDrop->value(), 1);
  EXPECT_EQ(Data::font(), Data::korFont());
  EXPECT_EQ(LocalizationManager::Current().CurrentLanguage(), "kor");
  EXPECT_EQ(ScanLabel()->text(), "AR 시작하기");
  EXPECT_EQ(ScanLabel()->font(), Data::korFont());
  EXPECT_EQ(DropPicture(), "langKorOff");
  // Building the menu applied the language twice (the dropdown's change and the restore).
  const float shift = ScanLabel()->fontSize() / 3.0f;
  // At a font size of 30 one shift gives -10, while a second one on top would give -20.
  EXPECT_FLOAT_EQ(LabelTop(), -shift);
  Menu()->ApplyLanguage("kor");
  // Sets the value it already has, so choosing the same language again through either path must
  // leave the label where it is.
  Menu()->langDrop->SetValue(1);
  Step();
  EXPECT_FLOAT_EQ(LabelTop(), -shift);
  // A new menu is shifted once as well.
  BackToMenu();
  EXPECT_FLOAT_EQ(LabelTop(), -shift);
  EXPECT_TRUE(std::filesystem::is_directory(Application::persistentDataPath() + "/Data"));
}

TEST_F(MainMenu, EnglishResetsTheShiftAndKoreanAgainShiftsOnce) {
  StartBase();
  const float shift = ScanLabel()->fontSize() / 3.0f;
  // No frame is stepped before the checks, so the change has to take effect inside SetValue.
  Menu()->langDrop->SetValue(0);
  EXPECT_EQ(Preferences::GetString("lang"), "eng");
  EXPECT_EQ(Data::font(), Data::engFont());
  EXPECT_EQ(ScanLabel()->text(), "Start AR");
  EXPECT_EQ(ScanLabel()->font(), Data::engFont());
  // Compared exactly, so a reset that left a rounding remainder of the shift would fail.
  EXPECT_EQ(LabelTop(), 0);
  EXPECT_EQ(DropPicture(), "langEngOff");
  Menu()->langDrop->SetValue(1);
  EXPECT_FLOAT_EQ(LabelTop(), -shift);
  // Goes from Korean straight to Chinese, so the shift must also be dropped without passing
  // through English.
  Menu()->langDrop->SetValue(2);
  EXPECT_EQ(Data::font(), Data::chnFont());
  EXPECT_EQ(ScanLabel()->text(), "开始AR");
  EXPECT_EQ(LabelTop(), 0);
  EXPECT_EQ(DropPicture(), "langChnOff");
  // The language is remembered for the next menu.
  BackToMenu();
  EXPECT_EQ(Menu()->langDrop->value(), 2);
  EXPECT_EQ(ScanLabel()->text(), "开始AR");
}

// A saved code outside the three languages is kept as it is, unlike a missing one, which becomes
// "kor" on the first run.
TEST_F(MainMenu, AnUnknownSavedCodeLeavesTheFontAndTheLabelAlone) {
  Preferences::SetString("lang", "fra");
  StartBase();
  EXPECT_EQ(Data::font(), Data::engFont());  // the base scene's font, unchanged
  EXPECT_EQ(Preferences::GetString("lang"), "fra");
  EXPECT_EQ(LabelTop(), 0);
}

TEST_F(MainMenu, MutingWhileTheMusicPlaysAndUnmutingResumesWhereItStopped) {
  StartBase(2);
  ASSERT_TRUE(Music()->isPlaying());
  EXPECT_EQ(Music()->clip(), Data::backMusic());
  EXPECT_EQ(SoundPicture(), "soundOn");
  // Moves playback well past the start, so that resuming at the paused position can't be mistaken
  // for a restart from zero.
  Step(20);
  Tap(Find(Menu()->object(), "btn_Sound"));
  Step();
  EXPECT_EQ(Preferences::GetInt("isMute"), 1);
  EXPECT_FALSE(Music()->isPlaying());
  EXPECT_TRUE(Data::soundPause());
  EXPECT_EQ(SoundPicture(), "soundOff");
  const float pausedAt = Music()->time();
  EXPECT_GT(pausedAt, 0.3f);
  Step(30);
  // Thirty frames have passed, so an equal time shows that the music is paused and not just
  // inaudible.
  EXPECT_FLOAT_EQ(Music()->time(), pausedAt);

  // Calls the button's handler directly. No frame passes before the checks, so the time must be
  // exactly the paused one.
  Menu()->SetButton();
  EXPECT_EQ(Preferences::GetInt("isMute"), 0);
  EXPECT_TRUE(Music()->isPlaying());
  EXPECT_FALSE(Data::soundPause());
  EXPECT_FLOAT_EQ(Music()->time(), pausedAt);
  EXPECT_EQ(SoundPicture(), "soundOn");
}

TEST_F(MainMenu, LeavingAndReturningWhileMutedStaysSilent) {
  StartBase(2);
  Step(30);
  // Mutes through the same handler as the button; the preference it saves is what the next menu
  // goes by.
  Menu()->SetButton();
  CanvasManager::StartUI(Enums::UI::about);
  Step(5);
  BackToMenu();
  EXPECT_FALSE(Music()->isPlaying());
  EXPECT_EQ(SoundPicture(), "soundOff");
  // The returning menu found the music silent and stopped it, so un-muting starts it afresh.
  EXPECT_EQ(Music()->clip(), nullptr);
  Menu()->SetButton();
  EXPECT_EQ(Music()->clip(), Data::backMusic());
  EXPECT_TRUE(Music()->isPlaying());
  // Zero, where the test before expects the paused position: that position was lost when the clip
  // was dropped.
  EXPECT_FLOAT_EQ(Music()->time(), 0);
}

TEST_F(MainMenu, ReturningAfterAnotherClipPlayedRestartsTheMusic) {
  StartBase(2);
  Step(30);
  CanvasManager::StartUI(Enums::UI::scan);
  Step();
  // The scan screen's sound takes over the shared audio source. The music's own position is gone
  // with that, so the returning menu can only start it again.
  Music()->SetClip(Data::titleScanSound());
  Music()->Play();
  Step(10);
  BackToMenu();
  EXPECT_EQ(Music()->clip(), Data::backMusic());
  EXPECT_TRUE(Music()->isPlaying());
  // A small bound and not zero, because BackToMenu runs two frames in which the new playback
  // already moves on.
  EXPECT_LT(Music()->time(), 0.05f);
}

TEST_F(MainMenu, ReturningWhileTheMusicPlaysKeepsItGoing) {
  StartBase(2);
  Step(30);
  CanvasManager::StartUI(Enums::UI::about);
  Step(5);
  const float before = Music()->time();
  BackToMenu();
  EXPECT_TRUE(Music()->isPlaying());
  // A restart would leave only the two frames of BackToMenu on the clock, far less than the
  // position reached before.
  EXPECT_GT(Music()->time(), before);
}

// isExit is true while the question is open, and a second press then adds no other popup.
// Answering No makes it false, after which the key can ask again.
TEST_F(MainMenu, TheBackKeyTwiceOpensOneQuitQuestionAndYesQuits) {
  Preferences::SetString("lang", "eng");
  StartBase(2);
  PressBack();
  PressBack();
  Step();
  EXPECT_EQ(CountInContainer("PopupUI"), 1);
  EXPECT_TRUE(MainController::isExit);
  auto* popup = Screen("PopupUI")->GetComponent<PopupController>();
  EXPECT_EQ(popup->txtPop->text(), "Do you want to close the app?");
  EXPECT_TRUE(popup->btnYes->object()->activeSelf());
  EXPECT_TRUE(popup->btnNo->object()->activeSelf());

  Tap(popup->btnNo->object());
  EXPECT_FALSE(MainController::isExit);
  EXPECT_EQ(CountInContainer("PopupUI"), 0);
  // The No answer must close the popup without asking the engine to quit; only the Yes below may
  // do that.
  EXPECT_FALSE(engine->quitRequested());

  PressBack();
  Step();
  // The popup is looked up again, since the one held above was closed by No.
  Tap(Screen("PopupUI")->GetComponent<PopupController>()->btnYes->object());
  EXPECT_TRUE(engine->quitRequested());
}

TEST_F(MainMenu, WithTheBookListOpenTheBackKeyDoesNothingHere) {
  std::vector<std::string> prepared;
  // The hook writes to a local of this test through a reference, so it must not be called once the
  // test has returned.
  MainController::prepareBookList = [&](Object& list, Object& menu) { prepared = {list.name, menu.name}; };
  StartBase(2);
  Tap(Find(Menu()->object(), "btn_Book"));
  Step();
  EXPECT_EQ(ContainerNames(), (std::vector<std::string>{"MainUI", "ScanUI"}));
  // The hook receives the list first and the menu second.
  EXPECT_EQ(prepared, (std::vector<std::string>{"ScanUI", "MainUI"}));
  ASSERT_TRUE(Menu()->bookObj);
  // The list is still alive in bookObj, and that is what keeps the quit question away.
  PressBack();
  Step();
  EXPECT_EQ(CountInContainer("PopupUI"), 0);
  EXPECT_FALSE(MainController::isExit);
  // Once the list is gone the key asks again.
  Destroy(Menu()->bookObj.get());
  Step();
  PressBack();
  Step();
  EXPECT_EQ(CountInContainer("PopupUI"), 1);
}

TEST_F(MainMenu, OpeningTheLanguageListShowsOnAndClosingItShowsOff) {
  Preferences::SetString("lang", "eng");
  StartBase(2);
  Dropdown* drop = Menu()->langDrop.get();
  Tap(drop->object());
  ASSERT_NE(drop->list(), nullptr);
  EXPECT_EQ(drop->list()->name, "Dropdown List");
  Step();
  EXPECT_EQ(DropPicture(), "langEngOn");
  // A press outside the list closes it without a choice.
  engine->input().SetPointer({540, 80}, true);
  Step();
  engine->input().SetPointer({540, 80}, false);
  Step(2);
  EXPECT_EQ(drop->list(), nullptr);
  EXPECT_EQ(DropPicture(), "langEngOff");
  // Closing the list this way must not count as a choice, so the saved language stays.
  EXPECT_EQ(Preferences::GetString("lang"), "eng");

  // Choosing Korean in the list: the list closes on the new language's picture.
  Tap(drop->object());
  Step();
  // The items follow the order of the dropdown's values, so index 1 is Korean.
  Tap(drop->items()[1]->object());
  Step(2);
  EXPECT_EQ(Preferences::GetString("lang"), "kor");
  EXPECT_EQ(DropPicture(), "langKorOff");
}

TEST_F(MainMenu, TheLoginIconFollowsTheLoginState) {
  StartBase(2);
  EXPECT_EQ(Menu()->logImg->pictureName(), "logOff");
  Data::data()->b_IsLogined = true;
  // The login state is read when a menu is built, so a new one is needed to show it.
  BackToMenu();
  EXPECT_EQ(Menu()->logImg->pictureName(), "logOn");
  // The icon follows the argument here: b_IsLogined is still true while the picture turns to off.
  Menu()->CheckLogIcon(false);
  EXPECT_EQ(Menu()->logImg->pictureName(), "logOff");
}

TEST_F(MainMenu, TextsTakeTheAppColourAtTheFirstFrame) {
  StartBase(2);
  // The template's texts are blue here: only the menu itself can make them brown.
  const Color32 blue{20, 90, 200, 255};
  RegisterRecoloured("MainUI", BuildMainUI, blue);
  // The blue template is registered after the first menu was built, so it shows only in a new one.
  BackToMenu();
  std::vector<Text*> texts = Menu()->object()->GetComponentsInChildren<Text>();
  // With no texts the loop below would pass without checking anything.
  ASSERT_FALSE(texts.empty());
  // Compared as 8-bit channels, so float rounding in the colour doesn't matter.
  for (Text* t : texts) EXPECT_EQ(t->color().To32(), (Color32{89, 37, 2, 255})) << t->object()->name;
}

}  // namespace
}  // namespace arbook::test
