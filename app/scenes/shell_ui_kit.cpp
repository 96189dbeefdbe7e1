/*
 * Helpers from which screens are put together: some create a named object with a laid-out
 * RectTransform, others add a picture, colour, text or button to an existing object. A screen
 * starts with Root, places children under it and then decorates them. Only Root returns ownership;
 * the other helpers return plain pointers.
 */
#include "scenes/shell_ui_kit.h"

#include "platform/services/app_assets.h"
#include "shell/controller.h"

namespace arbook::shell_ui {

std::unique_ptr<Object> Root(const std::string& name) {
  auto root = std::make_unique<Object>(name);
  root->AddComponent<RectTransform>()->Stretch();
  return root;
}

// Anchors are fractions of the parent and offsets are added to them. Equal anchors give a fixed
// size: offsets of -150 and 150 around 0.5 make a centred strip 300 wide. Different anchors make
// the object stretch with its parent.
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
  // Y grows upwards, so distances from the top become negative. A top of 200, height of 120 and
  // margin of 34 give offsets {34, -320} and {-34, -200}.
  return Area(parent, name, {0, 1}, {1, 1}, {margin, -top - height}, {-margin, -top}, {0.5f, 1});
}

SpritePtr Picture(const std::string& name) { return AppAssets::Get().Picture("ui/" + name); }

// Each call adds a new Image, so use it once per object. A null sprite leaves the picture to be
// set later.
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
  auto* t = obj->AddComponent<Text>();
  t->SetFont(AppAssets::Get().engFont);
  // Every text of the app's screens wears this colour, also those first shown after the
  // screen's first frame (which only recolours what is visible then).
  t->SetColor(Controller::kTextColor);
  t->SetText(text);
  t->SetFontSize(size);
  t->SetAlignment(alignment);
  return t;
}

Text* AddFitText(Object* obj, const std::string& text, int minSize, int maxSize, TextAnchor alignment) {
  // The text starts at the largest size, and best fit may then shrink it down to minSize.
  Text* t = AddText(obj, text, maxSize, alignment);
  t->SetResizeTextForBestFit(true);
  t->SetResizeTextMinSize(minSize);
  t->SetResizeTextMaxSize(maxSize);
  return t;
}

Button* AddButton(Object* obj, const SpritePtr& sprite) {
  // The Image is added before the Button, and callers can fetch it with GetComponent to swap the
  // picture or change its aspect setting.
  AddImage(obj, sprite, true);
  return obj->AddComponent<Button>();
}

}  // namespace arbook::shell_ui
