/*
 * Helpers for scenes that build their own canvas instead of returning a template. CreateCanvas
 * comes first and supplies the parent; Place then lays out objects, and the remaining functions
 * add content or build whole controls from these pieces. Layout, pictures and colours are
 * delegated to shell_ui, while texts are made here because the caller chooses their font.
 */
#include "scenes/startup_ui.h"

#include "scenes/shell_ui_kit.h"

#include "platform/ui/canvas.h"
#include "platform/engine/engine.h"
#include "platform/ui/rect_transform.h"

namespace arbook::startup_ui {

Object* CreateCanvas(Scene& scene, Color32 background) {
  Object* canvas = scene.CreateRoot("Canvas");
  canvas->AddComponent<RectTransform>();
  canvas->AddComponent<Canvas>();
  // The backdrop is the canvas's first child, created before the caller can add anything, and it
  // is kept out of hit testing.
  Object* back = Place("background", canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  AddPanel(back, background)->SetRaycastTarget(false);
  return canvas;
}

Object* Place(const std::string& name, Object* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 offsetMin,
              Vector2 offsetMax) {
  return shell_ui::Area(parent, name, anchorMin, anchorMax, offsetMin, offsetMax);
}

Image* AddPanel(Object* obj, Color32 color) { return shell_ui::AddColor(obj, Color::From32(color)); }

Text* AddText(Object* obj, const std::string& text, const FontPtr& font, int size, TextAnchor alignment) {
  auto* label = obj->AddComponent<Text>();
  label->SetFont(font);
  label->SetFontSize(size);
  label->SetAlignment(alignment);
  label->SetColor(kTextColor);
  label->SetText(text);
  // A label inside a button must not catch the press meant for the button around it.
  label->SetRaycastTarget(false);
  return label;
}

Button* CreateButton(const std::string& name, Object* parent, Vector2 anchor, Vector2 size, const std::string& label,
                     const FontPtr& font) {
  // Equal anchors with offsets of half the size centre the button on the anchor: 420 by 130 gives
  // {-210, -65} and {210, 65}.
  Object* obj = Place(name, parent, anchor, anchor, {-size.x / 2, -size.y / 2}, {size.x / 2, size.y / 2});
  shell_ui::AddImage(obj, shell_ui::Picture("popupBigButton"));
  auto* button = obj->AddComponent<Button>();
  Object* text = Place("Text", obj, {0, 0}, {1, 1}, {16, 8}, {-16, -8});
  AddText(text, label, font, 48, TextAnchor::MiddleCenter);
  return button;
}

Slider* CreateProgressBar(const std::string& name, Object* parent, Vector2 anchor, Vector2 size) {
  Object* obj = Place(name, parent, anchor, anchor, {-size.x / 2, -size.y / 2}, {size.x / 2, size.y / 2});
  AddPanel(obj, {233, 222, 200, 255});
  // The inset of 6 leaves a visible rim, so a bar of 840 by 48 has 828 by 36 left for its fill.
  Object* area = Place("Fill Area", obj, {0, 0}, {1, 1}, {6, 6}, {-6, -6});
  // Both horizontal anchors are at the left edge, so the fill starts with no width; the slider
  // widens it as its value grows.
  Object* fill = Place("Fill", area, {0, 0}, {0, 1}, {0, 0}, {0, 0});
  AddPanel(fill, {242, 140, 40, 255});
  auto* slider = obj->AddComponent<Slider>();
  slider->SetFillRect(RectTransformOf(fill));
  // The bar only displays progress, so the user cannot drag it.
  slider->SetInteractable(false);
  slider->SetValueWithoutNotify(0);
  return slider;
}

}  // namespace arbook::startup_ui
