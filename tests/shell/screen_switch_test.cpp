// The screen switcher and the by-name button binding of the screen controllers.
#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "shell/about_controller.h"
#include "shell/canvas_manager.h"
#include "shell/main_controller.h"
#include "shell_fixture.h"

namespace arbook::test {
namespace {

using Names = std::vector<std::string>;

class ScreenSwitch : public ShellFixture {};

TEST_F(ScreenSwitch, TheBaseSceneOpensOnTheMainMenu) {
  StartBase();
  EXPECT_EQ(ContainerNames(), Names{"MainUI"});
  EXPECT_NE(Data::mainController(), nullptr);
}

TEST_F(ScreenSwitch, AnOpenPopupStaysInFrontOfTheNextScreen) {
  StartBase();
  Object* popup = CanvasManager::StartPop("first");
  CanvasManager::StartPop("second", [] {});
  Object* scan = CanvasManager::StartUI(Enums::UI::scan);
  ASSERT_NE(scan, nullptr);
  EXPECT_NE(scan->GetComponent<StandInScreen>(), nullptr);
  // The menu leaves at the end of the frame; until then it keeps its place.
  EXPECT_EQ(ContainerNames(), (Names{"MainUI", "ScanUI", "PopupUI", "PopupUI"}));
  Step();
  EXPECT_EQ(ContainerNames(), (Names{"ScanUI", "PopupUI", "PopupUI"}));
  EXPECT_EQ(Data::canvasContainer()->object()->GetChild(1), popup);
  EXPECT_EQ(Data::mainController(), nullptr);
}

TEST_F(ScreenSwitch, AClosedScreensControllerReadsNothingAndAReopenedOneIsFoundAnew) {
  StartBase();
  ASSERT_NE(Data::mainController(), nullptr);
  EXPECT_EQ(Data::aboutController(), nullptr);
  CanvasManager::StartUI(Enums::UI::about);
  Step();
  EXPECT_EQ(Data::mainController(), nullptr);
  ASSERT_NE(Data::aboutController(), nullptr);
  EXPECT_EQ(Data::aboutController()->object(), Screen("AboutUI"));
  CanvasManager::StartUI(Enums::UI::main);
  Step();
  EXPECT_EQ(Data::aboutController(), nullptr);
  ASSERT_NE(Data::mainController(), nullptr);
  EXPECT_EQ(Data::mainController()->object(), Screen("MainUI"));
}

TEST_F(ScreenSwitch, AValueOutsideTheScreensClosesTheScreenAndBuildsNothing) {
  StartBase();
  CanvasManager::StartPop("kept");
  EXPECT_EQ(CanvasManager::StartUI(static_cast<Enums::UI>(6)), nullptr);
  EXPECT_EQ(CanvasManager::StartUI(static_cast<Enums::UI>(-1)), nullptr);
  Step();
  EXPECT_EQ(ContainerNames(), Names{"PopupUI"});
}

// Without a registered template a screen is not opened: the menu and an open popup stay as
// they were, past the end of the frame, and the menu still takes its buttons.
TEST_F(ScreenSwitch, AScreenWithoutATemplateIsNotOpenedAndTheMenuStays) {
  StartBase(2, false);
  // Screens whose templates have not come yet (or were left out of a build).
  for (const char* name : {"ScanUI", "ColorUI", "LoginUI"}) Engine::Current()->templates().Unregister(name);
  Object* menu = Screen("MainUI");
  ASSERT_NE(menu, nullptr);
  CanvasManager::StartPop("kept");
  for (Enums::UI type : {Enums::UI::scan, Enums::UI::color, Enums::UI::login}) {
    EXPECT_EQ(CanvasManager::StartUI(type), nullptr) << static_cast<int>(type);
    Step();
    EXPECT_EQ(ContainerNames(), (Names{"MainUI", "PopupUI"})) << static_cast<int>(type);
    EXPECT_EQ(Screen("MainUI"), menu);
  }
  EXPECT_NE(CanvasManager::StartUI(Enums::UI::about), nullptr);
  Step();
  EXPECT_EQ(ContainerNames(), (Names{"AboutUI", "PopupUI"}));
}

TEST_F(ScreenSwitch, EachScreenIsBuiltFromItsTemplate) {
  StartBase();
  struct Case {
    Enums::UI type;
    const char* name;
  } cases[] = {{Enums::UI::about, "AboutUI"}, {Enums::UI::info, "InfoUI"},   {Enums::UI::login, "LoginUI"},
               {Enums::UI::scan, "ScanUI"},   {Enums::UI::color, "ColorUI"}, {Enums::UI::main, "MainUI"}};
  for (const Case& c : cases) {
    Object* screen = CanvasManager::StartUI(c.type);
    ASSERT_NE(screen, nullptr) << c.name;
    EXPECT_EQ(screen->name, c.name);
    Step();
    EXPECT_EQ(ContainerNames(), Names{c.name});
  }
}

// The menu's buttons as the template names them, plus two the base class must not bind: one
// without "btn_" and one whose operation the menu lacks.
TEST_F(ScreenSwitch, ButtonsNamedBtnCallTheOperationOfTheRestOfTheirName) {
  StartBase(0);
  Object* menu = Screen("MainUI");
  ASSERT_NE(menu, nullptr);
  for (const char* extra : {"Scan", "btn_Nothing"}) {
    Object* b = Object::Create(extra, menu);
    b->AddComponent<RectTransform>()->Place({0.5f, 0}, {0, 100}, {100, 100});
    b->AddComponent<Button>();
  }
  Step();  // the menu's first frame binds its buttons

  Find(menu, "Scan")->GetComponent<Button>()->Press();
  Find(menu, "btn_Nothing")->GetComponent<Button>()->Press();
  Step(3);
  EXPECT_EQ(ContainerNames(), Names{"MainUI"});

  Find(menu, "btn_About")->GetComponent<Button>()->Press();
  // The call is deferred to the next frame's delayed calls.
  EXPECT_EQ(ContainerNames(), Names{"MainUI"});
  Step();
  EXPECT_EQ(ContainerNames(), Names{"AboutUI"});
}

TEST_F(ScreenSwitch, TheMenusScreenButtonsLeadToTheirScreens) {
  struct Case {
    const char* button;
    const char* screen;
  } cases[] = {{"btn_Scan", "ScanUI"}, {"btn_Color", "ColorUI"}, {"btn_Login", "LoginUI"}, {"btn_About", "AboutUI"}};
  StartBase();
  for (const Case& c : cases) {
    CanvasManager::StartUI(Enums::UI::main);
    Step(2);
    Tap(Find(Screen("MainUI"), c.button));
    Step(2);
    EXPECT_EQ(ContainerNames(), Names{c.screen}) << c.button;
  }
}

}  // namespace
}  // namespace arbook::test
