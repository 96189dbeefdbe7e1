// The about screen's sections and their heights, and the caution screen's once-per-run and
// switched-off rules, across runs through the start-up's own set-up.
#include <gtest/gtest.h>

#include "platform/services/application.h"
#include "platform/services/preferences.h"
#include "platform/ui/scroll_rect.h"
#include "shell/about_controller.h"
#include "shell/canvas_manager.h"
#include "shell/info_controller.h"
#include "shell/splash_manager.h"
#include "shell_fixture.h"

namespace arbook::test {
namespace {

class About : public ShellFixture {
 protected:
  AboutController* Open(const std::string& lang) {
    // The language is saved before the base scene loads, so that the screens find it when they are
    // built.
    Preferences::SetString("lang", lang);
    StartBase();
    CanvasManager::StartUI(Enums::UI::about);
    Step(2);
    return Data::aboutController();
  }
  static int ShownCells(AboutController* a) {
    int n = 0;
    // Adds one for each cell whose own flag is on; the state of its parents plays no part.
    for (auto& c : a->cells) n += c->activeSelf();
    return n;
  }
};

TEST_F(About, EachSectionSizesTheLinesPartByItsLineCount) {
  AboutController* a = Open("eng");
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->cells.size(), 8u);
  struct Case {
    const char* button;
    int lines;
    float top;
    const char* picture;
  } cases[] = {{"btn_ClickScan", 7, 1125, "sprScan"}, {"btn_ClickInfo", 4, 875, "sprInfo"},
               {"btn_ClickChara", 5, 1000, "sprChara"}, {"btn_ClickMain", 6, 1000, "sprMain"},
               {"btn_ClickColor", 8, 1125, "sprColor"}};
  // Read once, because the lower part is expected to keep its height in every section while the
  // upper part changes.
  const float bot = a->botRect->rect().height;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    Tap(Find(a->object(), c.button));
    Step();
    EXPECT_EQ(ShownCells(a), c.lines);
    EXPECT_FLOAT_EQ(a->topRect->rect().height, c.top);
    // The scroll content must be exactly both parts together: seven lines give 1125 plus the lower
    // part's height. If it were shorter, the end of the section could not be scrolled into view.
    EXPECT_FLOAT_EQ(a->contCell->rect().height, c.top + bot);
    // The lower part starts where the upper one ends. Y grows upwards, hence the minus sign.
    EXPECT_FLOAT_EQ(a->botRect->anchoredPosition().y, -c.top);
    EXPECT_EQ(a->phoneImg->pictureName(), c.picture);
    const std::string first = a->cells[0]->GetComponentInChildren<Text>()->text();
    EXPECT_FALSE(first.empty());
    // A "UI_" left in the text would be a term key shown in place of its translation.
    EXPECT_EQ(first.find("UI_"), std::string::npos) << first;
  }
}

TEST_F(About, TheLineCountBandsGiveTheThreeHeights) {
  // The pairs 4 and 5, and 6 and 7, sit on either side of the two steps in height. The values 0
  // and 12 show that the outer bands reach beyond the line counts the sections use.
  const std::pair<int, float> bands[] = {{0, 875}, {4, 875}, {5, 1000}, {6, 1000}, {7, 1125}, {12, 1125}};
  for (auto [lines, height] : bands) EXPECT_FLOAT_EQ(AboutController::TopHeight(lines), height) << lines;
}

TEST_F(About, ASectionOpensScrolledToTheTop) {
  AboutController* a = Open("eng");
  a->ClickColor();
  Step();
  auto* scroll = Find(a->object(), "scrollView")->GetComponent<ScrollRect>();
  scroll->SetVerticalNormalizedPosition(0);  // scrolled to the bottom of the long section
  Step();
  // Proves that the content really moved; without this the zero expected below would hold even if
  // ClickInfo reset nothing.
  ASSERT_GT(a->contCell->anchoredPosition().y, 100);
  a->ClickInfo();
  // Checked before a frame runs, so ClickInfo itself has to reset the position. The check after
  // the step makes sure the scroll view doesn't move it back; 1 is the top.
  EXPECT_FLOAT_EQ(a->contCell->anchoredPosition().y, 0);
  Step();
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4);
}

TEST_F(About, OpensOnTheMainSectionWithTheLanguagesTexts) {
  AboutController* a = Open("eng");
  // No section has been clicked yet, so these six lines come from the section the screen opens on.
  EXPECT_EQ(ShownCells(a), 6);
  EXPECT_EQ(a->expTitle->text(), "How to Play with AR Bramkin");
  EXPECT_EQ(a->btnChara->object()->GetComponentInChildren<Text>()->text(), "Characters");
  EXPECT_EQ(a->expText->fontSize(), 36);
  EXPECT_FLOAT_EQ(a->expText->lineSpacing(), 1.5f);
  EXPECT_EQ(a->expText->font(), Data::engFont());
}

TEST_F(About, KoreanShiftsTheSectionLabelsAndLinesOnce) {
  AboutController* a = Open("kor");
  EXPECT_EQ(a->expText->fontSize(), 32);
  EXPECT_FLOAT_EQ(a->expText->lineSpacing(), 1.3f);
  Text* label = a->btnMain->object()->GetComponentInChildren<Text>();
  EXPECT_EQ(label->text(), "메인 메뉴");
  // The main section shows six lines, so the eighth is hidden and is found only with the flag for
  // inactive objects.
  Text* line = a->cells[7]->GetComponentInChildren<Text>(true);
  // Every label and line was shifted at creation, hidden ones included, by a third of its size.
  const float labelTop = -4 - label->fontSize() / 3.0f;
  // The label has an offset of -4 before the shift and the line has none. At a font size of 30
  // they would end at -14 and -10.
  const float lineTop = -line->fontSize() / 3.0f;
  EXPECT_FLOAT_EQ(RectTransformOf(label)->offsetMax.y, labelTop);
  EXPECT_FLOAT_EQ(RectTransformOf(line)->offsetMax.y, lineTop);
  // Changing sections fills the lines again. A shift made at each filling would add up, and the
  // offset would no longer match.
  a->ClickColor();
  a->ClickMain();
  EXPECT_FLOAT_EQ(RectTransformOf(line)->offsetMax.y, lineTop);
  // The title is not shifted.
  EXPECT_FLOAT_EQ(RectTransformOf(a->expTitle)->offsetMax.y, -40);
}

TEST_F(About, BackReturnsToTheMenu) {
  AboutController* a = Open("eng");
  Tap(Find(a->object(), "btn_Back"));
  Step();
  // The whole list is compared, so this also shows that the about screen is gone.
  EXPECT_EQ(ContainerNames(), std::vector<std::string>{"MainUI"});
}

class Caution : public ShellFixture {
 protected:
  // The start-up's set-up, as it runs at every start of the app.
  void NextRun(const std::string& version) {
    // Set before the component is added, because the set-up compares it with the version of the
    // run before. The preferences are kept between calls, which makes this a restart without
    // ending the process.
    Application::environment().version = version;
    Object* splash = engine->CreateObject("Splash");
    splash->AddComponent<SplashManager>();
    // Only its set-up is wanted: inactive, its start routine never runs.
    splash->SetActive(false);
    Destroy(splash);
    Step();
  }
  InfoController* OpenOverScan() {
    CanvasManager::StartUI(Enums::UI::scan);
    // Null means that the caution screen is not due; the scan screen is open either way.
    Object* info = InfoController::OpenIfDue();
    if (!info) return nullptr;
    Step(2);
    return info->GetComponent<InfoController>();
  }
};

// Two preferences work together here. InfoScreens at 1 switches the screen off across runs, and
// TodayScreens at 1 marks it as shown in the current run. A new run clears the second, a new
// version brings the screen back despite the first.
TEST_F(Caution, SwitchedOffItStaysAwayInLaterRunsUntilANewVersion) {
  Preferences::SetString("lang", "eng");
  StartBase();
  NextRun("1.0.0");
  InfoController* info = OpenOverScan();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(ContainerNames(), (std::vector<std::string>{"ScanUI", "InfoUI"}));
  Tap(info->tog->object());
  EXPECT_EQ(Preferences::GetInt("InfoScreens"), 1);
  Tap(Find(info->object(), "btn_Back"));
  Step();
  EXPECT_EQ(CountInContainer("InfoUI"), 0);
  EXPECT_EQ(Preferences::GetInt("TodayScreens"), 1);

  NextRun("1.0.0");
  // With this flag back at 0, only the toggle's preference can keep the screen away in the next
  // check.
  EXPECT_EQ(Preferences::GetInt("TodayScreens"), 0);
  EXPECT_EQ(OpenOverScan(), nullptr);

  NextRun("1.1.0");
  EXPECT_NE(OpenOverScan(), nullptr);
}

TEST_F(Caution, ItShowsOnceARunEvenWithoutTheToggle) {
  Preferences::SetString("lang", "eng");
  StartBase();
  NextRun("1.0.0");
  InfoController* info = OpenOverScan();
  ASSERT_NE(info, nullptr);
  // Switching the toggle on and off again leaves the screen on for later runs.
  Tap(info->tog->object());
  Tap(info->tog->object());
  EXPECT_EQ(Preferences::GetInt("InfoScreens"), 0);
  // A screen switch closes it as well.
  CanvasManager::StartUI(Enums::UI::main);
  Step();
  EXPECT_EQ(Preferences::GetInt("TodayScreens"), 1);
  // The reverse of the test above: InfoScreens is 0, so only TodayScreens holds the screen back,
  // until the next run clears it.
  EXPECT_EQ(OpenOverScan(), nullptr);
  NextRun("1.0.0");
  EXPECT_NE(OpenOverScan(), nullptr);
}

TEST_F(Caution, TextsFollowTheLanguage) {
  struct Case {
    const char* lang;
    float spacing;
    bool shifted;
    const char* ok;
  } cases[] = {{"eng", 1.3f, false, "OK"}, {"kor", 1.7f, true, "확인"}, {"chn", 1.7f, false, "确定"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    Preferences::SetString("lang", c.lang);
    // Closing the screen sets this flag, so without the reset the second language would get no
    // caution screen.
    Preferences::SetInt("TodayScreens", 0);
    // Only the first pass loads the scene; later passes take up their language through the new
    // main menu opened next.
    if (!Data::data()) StartBase();
    CanvasManager::StartUI(Enums::UI::main);
    Step();
    InfoController* info = OpenOverScan();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->txtOk->text(), c.ok);
    EXPECT_EQ(info->warningTxt->font(), Data::font());
    EXPECT_FLOAT_EQ(info->warningTxt->lineSpacing(), c.spacing);
    const float top = RectTransformOf(info->toggleTxt)->offsetMax.y;
    // Chinese has the same line spacing as Korean but no shift, so the one can't be derived from
    // the other. At size 30 the Korean text would sit at -10.
    EXPECT_FLOAT_EQ(top, c.shifted ? -info->toggleTxt->fontSize() / 3.0f : 0);
    Destroy(info->object());
    Step();
  }
}

}  // namespace
}  // namespace arbook::test
