// Engine::Clone and the widgets: a copy takes every setting of every widget kind, and its
// handles into the copied subtree point at the copy's parts. Each widget keeps what a copy
// takes in one settings aggregate, so comparing the aggregates compares every setting,
// including one added later.
#include <gtest/gtest.h>

#include <functional>
#include <type_traits>

#include "common/engine_fixture.h"
#include "platform/ui/button.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/grid_layout.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/shadow.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace arbook::testing {
namespace {

// Settings aggregates are compared whole; the case's name tells which one differed.
template <class S>
bool IsDefault(const S& s) {
  // S{} takes whatever defaults the type itself declares, so a changed default needs no edit here;
  // S must be default constructible and have operator==.
  return s == S{};
}

// The original's objects and components paired with the copy's, position by position.
void PairTrees(const Object& original, Object& copy, RefRemap& remap) {
  // Parent first, then its components, then the children by recursion, so a handle to an object or
  // component at whatever depth finds its pair. Positions decide the pairs, which holds only while
  // both trees have the same shape.
  remap.Add(original, copy);
  // The count is checked before the loop indexes both lists with the same i. ASSERT_EQ returns
  // from this call alone: a mismatch in a child is recorded, but the caller goes on with its other
  // children.
  ASSERT_EQ(original.components().size(), copy.components().size()) << original.name;
  for (std::size_t i = 0; i < original.components().size(); ++i)
    remap.Add(*original.components()[i], *copy.components()[i]);
  ASSERT_EQ(original.children().size(), copy.children().size()) << original.name;
  for (std::size_t i = 0; i < original.children().size(); ++i)
    PairTrees(*original.children()[i], *copy.children()[i], remap);
}

// The original's settings with their handles moved as a copy's must be.
template <class S>
S Moved(S settings, const RefRemap& remap) {
  // Settings that hold no handles have no RemapRefs and come back unchanged. The parameter is a
  // copy, so the widget's own settings stay as they were.
  if constexpr (requires { settings.RemapRefs(remap); }) settings.RemapRefs(remap);
  return settings;
}

// One instantiation per widget kind fills the compare slot of a case. The if constexpr blocks
// choose by type which aggregates exist, so an Image goes through the Graphic block and a Slider
// through the Selectable one. Each block first proves that the original differs from the defaults
// and then compares the copy with it.
template <class W>
void ExpectSameSettings(const Component& originalComponent, const Component* copyComponent, const RefRemap& remap) {
  // The reference cast throws std::bad_cast if the table pairs a widget with the wrong type; the
  // pointer cast for the copy gives null instead, which the next check reports.
  const auto& original = dynamic_cast<const W&>(originalComponent);
  const auto* copy = dynamic_cast<const W*>(copyComponent);
  ASSERT_NE(copy, nullptr) << "the copy lacks the widget";
  // Checks the case, not the copy: the loop below must have disabled the original, or the
  // comparison after this could pass without the flag having been copied.
  EXPECT_FALSE(original.enabled());
  EXPECT_EQ(copy->enabled(), original.enabled());
  if constexpr (std::is_base_of_v<Graphic, W>) {
    // If the case changed nothing, a Clone that copied nothing would still pass the equality
    // check, so untouched defaults count as a failure.
    EXPECT_FALSE(IsDefault(original.graphicSettings())) << "the case leaves the graphic settings at their defaults";
    EXPECT_TRUE(copy->graphicSettings() == original.graphicSettings());
  }
  if constexpr (std::is_base_of_v<Selectable, W>) {
    EXPECT_FALSE(IsDefault(original.selectableSettings())) << "the case leaves the control settings at their defaults";
    // These settings are compared without Moved, so a handle into the subtree kept among them
    // would make this fail. The target graphic is therefore checked on its own through its
    // accessor.
    EXPECT_TRUE(copy->selectableSettings() == original.selectableSettings());
    // The target graphic sits on a part below the widget, so the copy's is the copy's part.
    ASSERT_NE(original.targetGraphic(), nullptr);
    ASSERT_NE(copy->targetGraphic(), nullptr);
    // Being different is not enough, as a graphic on some unrelated object would pass as well; the
    // next check also requires it to lie under the copy.
    EXPECT_NE(copy->targetGraphic(), original.targetGraphic());
    EXPECT_TRUE(copy->targetGraphic()->object()->IsChildOf(copy->object()));
  }
  // The requires test skips widgets without a settings() of their own; for them the checks above
  // are the whole comparison.
  if constexpr (requires { original.settings(); }) {
    EXPECT_FALSE(IsDefault(original.settings())) << "the case leaves the widget's settings at their defaults";
    // The two sides can't be compared as they are: a Slider's fill rect must differ between
    // original and copy. Moving the original's handles through the pairs first turns "points at
    // the matching part" into plain equality.
    EXPECT_TRUE(copy->settings() == Moved(original.settings(), remap));
  }
}

// One row of the table. Both functions deal in Component, so widgets of unrelated types fit in one
// array, and compare casts back to the concrete type. The pointer from make must be a component of
// obj itself, because the test looks it up there.
struct WidgetCase {
  const char* kind;
  // Puts the widget on `obj` with its settings off their defaults; the parts it points at go
  // below `obj`, so they are copied too.
  std::function<Component*(Object& obj)> make;
  std::function<void(const Component& original, const Component* copy, const RefRemap& remap)> compare;
};

// Helpers shared by the table's lambdas, which reach them through the captured this. The parts
// they make are children of the object being copied, as the comparison of target graphics
// requires.
class CloneTest : public EngineFixture {
 protected:
  Object* Part(Object& parent, const char* name) { return AddFill(name, &parent); }

  // A graphic on a child, for the controls' target graphic.
  Graphic* TargetOf(Object& obj) { return Part(obj, "Target")->AddComponent<Image>(); }

  void ChangeGraphic(Graphic& g) {
    g.SetColor(Color{0.2f, 0.4f, 0.6f, 0.8f});
    g.SetRaycastTarget(false);
  }
  void ChangeSelectable(Object& obj, Selectable& s) {
    s.SetInteractable(false);
    s.SetTargetGraphic(TargetOf(obj));
  }

  SpritePtr sprite = Sprite::Create(Texture2D::Create(4, 2), "BK02");
  FontPtr font = Font::FromFace("copyFont", nullptr);
};

TEST_F(CloneTest, TheCopyOfEveryWidgetKindTakesEverySetting) {
  // A new widget kind needs a row here. Its make has to move each aggregate the widget has off its
  // defaults, or ExpectSameSettings fails on the IsDefault checks.
  const WidgetCase cases[] = {
      {"RectTransform",
       [&](Object& obj) -> Component* {
         // The box already has its RectTransform, so this one is fetched and changed where the
         // other rows add a component.
         RectTransform* rt = RectTransformOf(obj);
         rt->anchorMin = {0.1f, 0.2f};
         rt->anchorMax = {0.8f, 0.9f};
         rt->offsetMin = {3, 4};
         rt->offsetMax = {-5, -6};
         rt->pivot = {0, 1};
         rt->isScreenRoot = true;
         rt->screenSize = {640, 480};
         return rt;
       },
       ExpectSameSettings<RectTransform>},
      {"Canvas",
       [&](Object& obj) -> Component* {
         auto* c = obj.AddComponent<Canvas>();
         c->SetSortingOrder(7);
         c->SetOverrideSorting(true);
         c->SetScreenSize({320, 240});
         return c;
       },
       ExpectSameSettings<Canvas>},
      {"Image",
       [&](Object& obj) -> Component* {
         auto* img = obj.AddComponent<Image>();
         ChangeGraphic(*img);
         img->SetSprite(sprite);
         img->SetPreserveAspect(true);
         img->SetFillAmount(0.25f);
         return img;
       },
       ExpectSameSettings<Image>},
      {"RawImage",
       [&](Object& obj) -> Component* {
         auto* img = obj.AddComponent<RawImage>();
         ChangeGraphic(*img);
         img->SetTexture(Texture2D::Create(2, 2));
         img->SetUvRect({0.5f, 0.5f, 0.25f, 0.25f});
         return img;
       },
       ExpectSameSettings<RawImage>},
      {"Text",
       [&](Object& obj) -> Component* {
         auto* t = obj.AddComponent<Text>();
         ChangeGraphic(*t);
         t->SetText("copied");
         t->SetFont(font);
         t->SetFontSize(33);
         t->SetLineSpacing(1.5f);
         t->SetAlignment(TextAnchor::LowerRight);
         t->SetSupportRichText(false);
         t->SetWrap(false);
         t->SetResizeTextForBestFit(true);
         t->SetResizeTextMinSize(12);
         t->SetResizeTextMaxSize(50);
         return t;
       },
       ExpectSameSettings<Text>},
      {"Shadow",
       [&](Object& obj) -> Component* {
         auto* s = obj.AddComponent<Shadow>();
         s->SetEffectColor(Color{1, 0, 0, 1});
         s->SetEffectDistance({5, -5});
         s->SetUseGraphicAlpha(false);
         return s;
       },
       ExpectSameSettings<Shadow>},
      {"GridLayout",
       [&](Object& obj) -> Component* {
         auto* g = obj.AddComponent<GridLayout>();
         g->SetCellSize({40, 30});
         g->SetSpacing({2, 3});
         g->SetPadding({1, 2, 3, 4});
         g->SetStartCorner(GridCorner::LowerRight);
         g->SetStartAxis(GridAxis::Vertical);
         g->SetChildAlignment(TextAnchor::MiddleCenter);
         g->SetConstraint(GridConstraint::FixedRowCount);
         g->SetConstraintCount(3);
         return g;
       },
       ExpectSameSettings<GridLayout>},
      {"ScrollRect",
       [&](Object& obj) -> Component* {
         auto* s = obj.AddComponent<ScrollRect>();
         // Both rects are parts of the copied subtree, so the expected settings hold the copy's
         // Viewport and Content, not the original's.
         s->SetViewport(RectTransformOf(Part(obj, "Viewport")));
         s->SetContent(RectTransformOf(Part(obj, "Content")));
         s->SetHorizontal(false);
         s->SetVertical(false);
         return s;
       },
       ExpectSameSettings<ScrollRect>},
      {"Button",
       [&](Object& obj) -> Component* {
         auto* b = obj.AddComponent<Button>();
         ChangeSelectable(obj, *b);
         return b;
       },
       ExpectSameSettings<Button>},
      {"Toggle",
       [&](Object& obj) -> Component* {
         auto* t = obj.AddComponent<Toggle>();
         ChangeSelectable(obj, *t);
         t->SetGraphic(Part(obj, "Checkmark")->AddComponent<Image>());
         t->SetIsOnWithoutNotify(true);
         return t;
       },
       ExpectSameSettings<Toggle>},
      {"Slider",
       [&](Object& obj) -> Component* {
         auto* s = obj.AddComponent<Slider>();
         ChangeSelectable(obj, *s);
         // The range is set before the value, so 7 already lies within 2..10 when it arrives, and
         // being whole it is not altered by rounding.
         s->SetMinValue(2);
         s->SetMaxValue(10);
         s->SetWholeNumbers(true);
         s->SetDirection(SliderDirection::TopToBottom);
         s->SetValueWithoutNotify(7);
         s->SetFillRect(RectTransformOf(Part(obj, "Fill")));
         s->SetHandleRect(RectTransformOf(Part(obj, "Handle")));
         return s;
       },
       ExpectSameSettings<Slider>},
      {"InputField",
       [&](Object& obj) -> Component* {
         auto* f = obj.AddComponent<InputField>();
         ChangeSelectable(obj, *f);
         f->SetTextComponent(Part(obj, "Text")->AddComponent<Text>());
         f->SetPlaceholder(Part(obj, "Placeholder")->AddComponent<Text>());
         f->SetCharacterLimit(8);
         f->SetContentType(InputContentType::Password);
         // Six characters, within the limit of 8 set above, so the text is kept whole.
         f->SetTextWithoutNotify("secret");
         return f;
       },
       ExpectSameSettings<InputField>},
      {"Dropdown",
       [&](Object& obj) -> Component* {
         auto* d = obj.AddComponent<Dropdown>();
         ChangeSelectable(obj, *d);
         Object* tmpl = Part(obj, "Template");
         d->SetTemplate(tmpl);
         // The item's label and image sit below the template, two levels under the dropdown, so
         // remapping has to reach deeper than direct children.
         d->SetItemText(Part(*tmpl, "Item Label")->AddComponent<Text>());
         d->SetItemImage(Part(*tmpl, "Item Image")->AddComponent<Image>());
         d->SetCaptionText(Part(obj, "Label")->AddComponent<Text>());
         d->SetCaptionImage(Part(obj, "Picture")->AddComponent<Image>());
         // The options come before the value so that index 1 exists when it is chosen. One option
         // has a sprite and one has none, so both forms are compared.
         d->SetOptions({{"eng", sprite}, {"kor", nullptr}});
         d->SetValueWithoutNotify(1);
         return d;
       },
       ExpectSameSettings<Dropdown>},
  };
  for (const WidgetCase& c : cases) {
    SCOPED_TRACE(c.kind);
    Object* source = AddBox(c.kind, 10, 20, 200, 100);
    Component* widget = c.make(*source);
    ASSERT_NE(widget, nullptr);
    // Disabled, so the case shows the enabled state is copied as well.
    widget->SetEnabled(false);
    // A frame passes between the setup and the copy, so the clone is taken from a widget that has
    // already lived in the running engine.
    Step();
    Object* copy = engine.Clone(*source, canvasObject());
    ASSERT_NE(copy, nullptr);
    const auto& sourceComponents = source->components();
    const auto& copyComponents = copy->components();
    // Equal counts make the source's index valid on the copy. The search below has no bound of its
    // own; it ends because make returned a component of this object.
    ASSERT_EQ(copyComponents.size(), sourceComponents.size());
    // The widget sits where it sat on the original.
    std::size_t index = 0;
    while (sourceComponents[index].get() != widget) ++index;
    // The pairs are built here from positions instead of being asked of Clone, so the expected
    // handles are worked out apart from the engine's own remapping.
    RefRemap remap;
    PairTrees(*source, *copy, remap);
    c.compare(*widget, copyComponents[index].get(), remap);
  }
}

// Uses one slider with handles of both sorts: the fill rect lies inside the copied subtree and has
// to move, while the handle rect and the target graphic lie on another object and have to stay.
TEST_F(CloneTest, HandlesIntoTheSubtreeFollowTheCopyAndOthersStay) {
  Object* outside = AddBox("Outside", 0, 0, 50, 50);
  Object* source = AddBox("Slider", 10, 20, 200, 100);
  auto* slider = source->AddComponent<Slider>();
  Object* fill = Part(*source, "Fill");
  slider->SetFillRect(RectTransformOf(fill));
  slider->SetHandleRect(RectTransformOf(outside));
  slider->SetTargetGraphic(outside->AddComponent<Image>());
  Step();

  Object* copy = engine.Clone(*source, canvasObject());
  auto* copied = copy->GetComponent<Slider>();
  ASSERT_NE(copied, nullptr);
  Object* copiedFill = copy->Find("Fill");
  ASSERT_NE(copiedFill, nullptr);
  EXPECT_EQ(copied->fillRect(), RectTransformOf(copiedFill));
  EXPECT_EQ(copied->handleRect(), RectTransformOf(outside));
  EXPECT_EQ(copied->targetGraphic(), outside->GetComponent<Image>());
  // The original keeps its own parts.
  EXPECT_EQ(slider->fillRect(), RectTransformOf(fill));

  // A copy of the copy points into the second copy, and destroying the first leaves it whole.
  Object* second = engine.Clone(*copy, canvasObject());
  // Destruction completes at the end of the frame, hence the Step before looking at the second
  // copy. Had its fill rect still pointed into the first copy, it would now refer to a destroyed
  // part.
  engine.Destroy(copy);
  Step();
  auto* secondSlider = second->GetComponent<Slider>();
  ASSERT_NE(secondSlider, nullptr);
  ASSERT_NE(secondSlider->fillRect(), nullptr);
  EXPECT_EQ(secondSlider->fillRect()->object(), second->Find("Fill"));
}

}  // namespace
}  // namespace arbook::testing
