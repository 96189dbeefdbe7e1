// How the account screen looks: input hints are fainter than typed text, every label fits its
// control in every language (labels that are too long shrink), and the login controls are
// drawn dimmed while a request runs and turn back after it.
#include "account_fixture.h"
#include "shell/local_manager.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"

namespace arbook::test {
namespace {

class LoginLooks : public AccountFixture {
 protected:
  static bool Shown(Object* o) { return o && o->activeInHierarchy(); }
  // Whether a screen point falls on the painted part of the button's picture (which is
  // stretched over the button's rectangle).
  static bool OnPaint(Image* picture, Vector2 at) {
    const Rect r = RectTransformOf(picture->object())->ScreenRect();
    const TexturePtr& tex = picture->sprite()->texture;
    const int x = static_cast<int>((at.x - r.x) / r.width * tex->width());
    const int y = static_cast<int>((at.y - r.y) / r.height * tex->height());
    if (x < 0 || y < 0 || x >= tex->width() || y >= tex->height()) return false;
    return tex->GetPixel32(x, y).a >= 128;
  }
  // Every shown label on a button of the screen is laid out whole (no cut word) and each of
  // its lines starts and ends on the button's painted body, not past its rounded ends, from
  // the top of its capitals down to its baseline.
  void ExpectLabelsFit() {
    int checked = 0;
    for (Button* b : login->object()->GetComponentsInChildren<Button>()) {
      Image* picture = b->object()->GetComponent<Image>();
      if (!picture || !picture->sprite() || !picture->sprite()->texture) continue;
      for (Text* t : b->object()->GetComponentsInChildren<Text>()) {
        if (t->text().empty()) continue;
        SCOPED_TRACE(t->object()->name + ": " + t->text());
        const Rect area = RectTransformOf(t->object())->ScreenRect();
        EXPECT_FALSE(t->layout().wordsBroken);
        EXPECT_EQ(t->layout().lines.size(), 1u) << "a button's label is one line";
        EXPECT_LE(t->layout().height, area.height + 0.5f);
        for (int i = 0; i < static_cast<int>(t->layout().lines.size()); ++i) {
          const LayoutLine& line = t->layout().lines[i];
          const Vector2 origin = t->LineOrigin(i);
          // The glyphs' box: from about the capitals' top down to the baseline.
          for (float y : {origin.y - line.ascent * 0.3f, origin.y - line.ascent}) {
            EXPECT_TRUE(OnPaint(picture, {origin.x, y})) << "line " << i << " starts past the button";
            EXPECT_TRUE(OnPaint(picture, {origin.x + line.width, y})) << "line " << i << " ends past the button";
          }
        }
        ++checked;
      }
    }
    EXPECT_GT(checked, 1);
  }
};

TEST_F(LoginLooks, InputHintsAreFainterThanTypedText) {
  OpenLogin();
  int fields = 0;
  for (InputField* f : login->object()->GetComponentsInChildren<InputField>(true)) {
    SCOPED_TRACE(f->object()->name);
    Graphic* hint = f->placeholder();
    Text* typed = f->textComponent();
    ASSERT_NE(hint, nullptr);
    ASSERT_NE(typed, nullptr);
    EXPECT_LT(hint->color().a, typed->color().a * 0.6f);
    EXPECT_GT(hint->color().a, 0.2f) << "a hint is still to be read";
    ++fields;
  }
  EXPECT_EQ(fields, 6);
}

TEST_F(LoginLooks, EveryLabelFitsItsButtonInEveryLanguage) {
  for (const char* lang : {"eng", "kor", "chn"}) {
    SCOPED_TRACE(lang);
    if (!Data::data()) StartBase();
    Data::localManager()->SetLanguage(lang);
    OpenLogin();
    Step(2);
    ExpectLabelsFit();
    // The registration panel's buttons too.
    Tap(login->btn_ToRegister->object());
    Step(2);
    ASSERT_TRUE(Shown(login->registerCell.get()));
    ExpectLabelsFit();
  }
}

TEST_F(LoginLooks, TheLoginControlsLookDisabledWhileARequestRuns) {
  StartAccountServer();
  OpenLogin();
  login->log_ID->SetText("nobody01");
  login->log_PW->SetText("Whatever-123");
  Button* go = login->btn_Login.get();
  Button* toRegister = login->btn_ToRegister.get();
  const Color goColour = go->targetGraphic()->color(), toColour = toRegister->targetGraphic()->color();
  Tap(go->object());
  ASSERT_FALSE(go->interactable());
  EXPECT_LT(go->targetGraphic()->color().a, goColour.a);
  EXPECT_LT(toRegister->targetGraphic()->color().a, toColour.a);
  ASSERT_TRUE(RunUntil([&] { return go->interactable(); }));
  EXPECT_EQ(go->targetGraphic()->color(), goColour);
  EXPECT_EQ(toRegister->targetGraphic()->color(), toColour);
}

}  // namespace
}  // namespace arbook::test
