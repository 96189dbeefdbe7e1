// What the stage's controls show from the frame it appears in: no picture-less (blank white)
// image is drawn before or after the stage's first frame, and a page stage's choice buttons
// wear the two figures' portraits.
#include <gtest/gtest.h>

#include "platform/ui/image.h"
#include "stage_fixture.h"

namespace arbook::test {
namespace {

using CT = Enums::CharacterType;

class StageLooks : public StageFixture {
 protected:
  void SetUp() override { StartBase(); }
  // Shown images without a picture that are not see-through.
  static std::vector<std::string> BlankImages(Object* ui) {
    std::vector<std::string> blank;
    for (Image* i : ui->GetComponentsInChildren<Image>())
      if (i->enabled() && !i->sprite() && i->color().a > 0.05f) blank.push_back(i->object()->name);
    return blank;
  }
};

TEST_F(StageLooks, NoBlankSquareShowsBeforeOrAfterTheFirstFrame) {
  for (CT type : {CT::ptPage, CT::vrPage, CT::mdPage, CT::cover, CT::mossSolo}) {
    SCOPED_TRACE(static_cast<int>(type));
    Object* ui = Instantiate(Data::characterUI().name, Data::canvasContainer()->object());
    ASSERT_NE(ui, nullptr);
    auto* s = ui->GetComponent<CharacterController>();
    s->typo = type;
    EXPECT_EQ(BlankImages(ui), std::vector<std::string>{}) << "before the first frame";
    Step(1);
    EXPECT_EQ(BlankImages(ui), std::vector<std::string>{}) << "after it";
    if (type == CT::ptPage) {
      EXPECT_TRUE(s->characterCell->activeInHierarchy());
      EXPECT_EQ(s->char1Btn->object()->GetComponent<Image>()->sprite(), s->pellaSpr);
      EXPECT_EQ(s->char2Btn->object()->GetComponent<Image>()->sprite(), s->tobbinSpr);
    }
    Destroy(ui);
    Step(2);
  }
}

}  // namespace
}  // namespace arbook::test
