// A control that cannot be used looks so: its target graphic's colour is dimmed while it is not
// interactable, in every control kind, and comes back when it is; a colour the screen gave the
// graphic meanwhile stays, and a copy of a dimmed control comes back to the original's colour.
#include <gtest/gtest.h>

#include <functional>

#include "common/engine_fixture.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"

namespace arbook::testing {
namespace {

class DisabledTintTest : public EngineFixture {
 protected:
  // A control of some kind on a box with an image of colour `c` as its graphic.
  Selectable* Make(const std::function<Selectable*(Object*)>& add, Color c) {
    Object* obj = AddBox("control", 100, 100, 200, 100);
    obj->AddComponent<Image>()->SetColor(c);
    return add(obj);
  }
  static float Lightness(const Color& c) { return (c.r + c.g + c.b) / 3 * c.a; }
};

TEST_F(DisabledTintTest, EveryKindOfControlDrawsDimmedWhileDisabledAndTurnsBack) {
  const struct {
    const char* kind;
    std::function<Selectable*(Object*)> add;
  } kinds[] = {{"Button", [](Object* o) -> Selectable* { return o->AddComponent<Button>(); }},
               {"Toggle", [](Object* o) -> Selectable* { return o->AddComponent<Toggle>(); }},
               {"Slider", [](Object* o) -> Selectable* { return o->AddComponent<Slider>(); }},
               {"InputField", [](Object* o) -> Selectable* { return o->AddComponent<InputField>(); }}};
  const Color colour{0.9f, 0.6f, 0.3f, 1};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.kind);
    Selectable* s = Make(k.add, colour);
    Graphic* g = s->targetGraphic();
    ASSERT_NE(g, nullptr);
    const auto revision = g->drawRevision();
    s->SetInteractable(false);
    EXPECT_LT(g->color().a, colour.a);
    EXPECT_LT(Lightness(g->color()), Lightness(colour) * 0.7f);
    EXPECT_GT(g->drawRevision(), revision);
    // Twice off dims once.
    const Color dimmed = g->color();
    s->SetInteractable(false);
    EXPECT_EQ(g->color(), dimmed);
    s->SetInteractable(true);
    EXPECT_EQ(g->color(), colour);
    engine.Destroy(s->object());
  }
}

TEST_F(DisabledTintTest, AColourSetWhileDisabledStaysWhenTheControlTurnsBack) {
  Selectable* s = Make([](Object* o) -> Selectable* { return o->AddComponent<Button>(); }, {1, 1, 1, 1});
  s->SetInteractable(false);
  const Color frame{0, 0, 0, 0.5f};
  s->targetGraphic()->SetColor(frame);
  s->SetInteractable(true);
  EXPECT_EQ(s->targetGraphic()->color(), frame);
  // And the next time it is disabled, that colour is what is dimmed and given back.
  s->SetInteractable(false);
  EXPECT_LT(s->targetGraphic()->color().a, frame.a);
  s->SetInteractable(true);
  EXPECT_EQ(s->targetGraphic()->color(), frame);
}

TEST_F(DisabledTintTest, AControlThatOnlyDisplaysKeepsItsColourWhenNotInteractable) {
  const Color colour{0.9f, 0.87f, 0.78f, 1};
  Selectable* s = Make([](Object* o) -> Selectable* { return o->AddComponent<Slider>(); }, colour);
  s->SetDisabledTint({1, 1, 1, 1});
  s->SetInteractable(false);
  EXPECT_EQ(s->targetGraphic()->color(), colour);
  s->SetInteractable(true);
  EXPECT_EQ(s->targetGraphic()->color(), colour);
}

TEST_F(DisabledTintTest, ACopyOfADimmedControlTurnsBackToTheOriginalColour) {
  const Color colour{0.2f, 0.8f, 0.4f, 1};
  Selectable* s = Make([](Object* o) -> Selectable* { return o->AddComponent<Button>(); }, colour);
  s->SetInteractable(false);
  Object* copy = engine.Clone(*s->object(), canvasObject());
  auto* b = copy->GetComponent<Button>();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->targetGraphic()->color(), s->targetGraphic()->color());
  b->SetInteractable(true);
  EXPECT_EQ(b->targetGraphic()->color(), colour);
}

}  // namespace
}  // namespace arbook::testing
