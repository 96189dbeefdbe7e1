// How the scan screen's list and play-all message look: pages that cannot be chosen yet are
// drawn dimmed and turn back when they can, and the play-all message's close button carries a
// label in the screen's language that fits on it.
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "shell/local_manager.h"
#include "scan_screen_fixture.h"

namespace arbook::test {
namespace {

class ScanLooks : public ScanScreenFixture {};

TEST_F(ScanLooks, PagesThatCannotBeChosenYetAreDrawnDimmed) {
  StartBase();
  ASSERT_NE(OpenScan(), nullptr);
  Tap("btn_List");
  Tap("btn_Book1");
  Button* first = PageButton("btn_Page1");
  Button* locked = PageButton("btn_Page5");
  ASSERT_TRUE(first->interactable());
  ASSERT_FALSE(locked->interactable());
  const Color open = first->targetGraphic()->color();
  const Color dim = locked->targetGraphic()->color();
  EXPECT_LT(dim.a, open.a);
  EXPECT_LT(dim.r + dim.g + dim.b, open.r + open.g + open.b);
  // Once the page can be chosen it looks like the others.
  locked->SetInteractable(true);
  EXPECT_EQ(locked->targetGraphic()->color(), open);
}

TEST_F(ScanLooks, ThePlayAllMessagesCloseButtonHasALabelInTheScreensLanguage) {
  const struct {
    const char* lang;
    const char* label;
  } cases[] = {{"eng", "Close"}, {"kor", "닫기"}, {"chn", "关闭"}};
  StartBase();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lang);
    Data::localManager()->SetLanguage(c.lang);
    ASSERT_NE(OpenScan(), nullptr);
    Tap("btn_List");
    Tap("btn_Book2");
    Tap("btn_PlayDef");
    Object* close = Find("enoughClose");
    ASSERT_TRUE(close->activeInHierarchy());
    Text* label = close->GetComponentInChildren<Text>();
    ASSERT_NE(label, nullptr) << "the button has no label";
    Step(1);
    EXPECT_EQ(label->text(), c.label);
    EXPECT_EQ(label->font(), Data::font());
    EXPECT_TRUE(label->object()->activeInHierarchy());
    EXPECT_GT(label->usedFontSize(), 0);
    const Rect button = RectTransformOf(close)->ScreenRect();
    EXPECT_LE(label->layout().width, button.width);
    EXPECT_LE(label->layout().height, button.height);
  }
}

}  // namespace
}  // namespace arbook::test
