/*
 * Builds UI objects in two steps: the placing functions create an object with a RectTransform
 * under a parent, and the widget functions add components to an object that is already placed.
 * Combined builders such as AddLabelButton and AddProgressBar do both. Nothing is kept between
 * calls; pictures and the default font are read from AppAssets at the moment of the call.
 */
#include "scenes/widget_kit.h"

#include "platform/services/app_assets.h"
#include "platform/ui/canvas.h"
#include "shell/controller.h"

namespace arbook::widget_kit {

// The caller owns the result. It has no parent yet, so the stretch only takes on a size once the
// object is placed under one.
std::unique_ptr<Object> Root(const std::string& name) {
  auto root = std::make_unique<Object>(name);
  root->AddComponent<RectTransform>()->Stretch();
  return root;
}

Object* CreateCanvas(Scene& scene, Color background) {
  Object* canvas = scene.CreateRoot("Canvas");
  canvas->AddComponent<RectTransform>();
  canvas->AddComponent<Canvas>();
  // Made first, so it precedes the screen's own children, and it is no raycast target, so it does
  // not catch presses.
  AddColor(Area(canvas, "background", {0, 0}, {1, 1}, {0, 0}, {0, 0}), background)->SetRaycastTarget(false);
  return canvas;
}

// Each offset is measured from its own anchor corner. With anchors {0,0} and {1,1}, offsets {16,8}
// and {-16,-8} turn a 400 by 100 parent into a 368 by 84 area.
Object* Area(Object* parent, const std::string& name, Vector2 anchorMin, Vector2 anchorMax, Vector2 offsetMin,
             Vector2 offsetMax, Vector2 pivot) {
  Object* obj = Object::Create(name, parent);
  auto* rt = obj->AddComponent<RectTransform>();
  rt->anchorMin = anchorMin;
  rt->anchorMax = anchorMax;
  rt->offsetMin = offsetMin;
  rt->offsetMax = offsetMax;
  rt->pivot = pivot;
  return obj;
}

Object* Box(Object* parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size) {
  Object* obj = Object::Create(name, parent);
  obj->AddComponent<RectTransform>()->Place(anchor, pos, size);
  return obj;
}

Object* Fill(Object* parent, const std::string& name) {
  Object* obj = Object::Create(name, parent);
  obj->AddComponent<RectTransform>()->Stretch();
  return obj;
}

Object* TopStrip(Object* parent, const std::string& name, float top, float height, float margin) {
  // Offsets count upward, hence the minus signs: top 100, height 50 and margin 20 give {20,-150}
  // and {-20,-100}, a strip from 100 to 150 pixels below the edge.
  return Area(parent, name, {0, 1}, {1, 1}, {margin, -top - height}, {-margin, -top}, {0.5f, 1});
}

SpritePtr Picture(const std::string& name) { return AppAssets::Get().Picture("ui/" + name); }

Image* AddImage(Object* obj, const SpritePtr& sprite, bool preserveAspect) {
  auto* img = obj->AddComponent<Image>();
  img->SetSprite(sprite);
  img->SetPreserveAspect(preserveAspect);
  return img;
}

Image* AddColor(Object* obj, Color color) {
  auto* img = obj->AddComponent<Image>();
  img->SetColor(color);
  return img;
}

Text* AddText(Object* obj, const std::string& text, int size, TextAnchor alignment) {
  return AddText(obj, text, AppAssets::Get().engFont, size, alignment);
}

Text* AddText(Object* obj, const std::string& text, const FontPtr& font, int size, TextAnchor alignment) {
  auto* t = obj->AddComponent<Text>();
  t->SetFont(font);
  // Every text of the app's screens wears this colour, also those first shown after the
  // screen's first frame (which only recolours what is visible then).
  t->SetColor(Controller::kTextColor);
  t->SetText(text);
  t->SetFontSize(size);
  t->SetAlignment(alignment);
  return t;
}

// maxSize is also stored as the plain font size, so code that needs the drawn size must ask for
// usedFontSize(), as CanvasManager::KoreanShift does.
Text* AddFitText(Object* obj, const std::string& text, int minSize, int maxSize, TextAnchor alignment) {
  Text* t = AddText(obj, text, maxSize, alignment);
  t->SetResizeTextForBestFit(true);
  t->SetResizeTextMinSize(minSize);
  t->SetResizeTextMaxSize(maxSize);
  return t;
}

Button* AddButton(Object* obj, const SpritePtr& sprite) {
  AddImage(obj, sprite, true);
  return obj->AddComponent<Button>();
}

Button* AddLabelButton(Object* parent, const std::string& name, Vector2 anchor, Vector2 size,
                       const std::string& label, const FontPtr& font) {
  // Both anchors are the same point, so the size does not follow the parent: {400,120} gives
  // offsets {-200,-60} to {200,60}.
  Object* obj = Area(parent, name, anchor, anchor, {-size.x / 2, -size.y / 2}, {size.x / 2, size.y / 2});
  AddImage(obj, Picture("popupBigButton"));
  auto* button = obj->AddComponent<Button>();
  Object* text = Area(obj, "Text", {0, 0}, {1, 1}, {16, 8}, {-16, -8});
  AddText(text, label, font, 48, TextAnchor::MiddleCenter)->SetRaycastTarget(false);
  return button;
}

Slider* AddProgressBar(Object* parent, const std::string& name, Vector2 anchor, Vector2 size) {
  Object* obj = Area(parent, name, anchor, anchor, {-size.x / 2, -size.y / 2}, {size.x / 2, size.y / 2});
  AddColor(obj, Color::From32({233, 222, 200, 255}));
  // The inset of 6 pixels leaves the bar's own colour showing as a frame around the fill.
  Object* area = Area(obj, "Fill Area", {0, 0}, {1, 1}, {6, 6}, {-6, -6});
  // Starts with zero width at the left edge, matching the value 0 set below.
  Object* fill = Area(area, "Fill", {0, 0}, {0, 1}, {0, 0}, {0, 0});
  AddColor(fill, Color::From32({242, 140, 40, 255}));
  auto* slider = obj->AddComponent<Slider>();
  slider->SetFillRect(RectTransformOf(fill));
  // It only shows progress: not a control to be read as disabled.
  slider->SetDisabledTint({1, 1, 1, 1});
  slider->SetInteractable(false);
  slider->SetValueWithoutNotify(0);
  return slider;
}

}  // namespace arbook::widget_kit
