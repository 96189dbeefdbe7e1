#pragma once
// CanvasManager: the screen switcher. Every screen and popup is a copy of a template placed in
// the registry's canvas container; StartUI replaces the current screen and keeps open popups in
// front, StartPop opens a popup dialog on top. It also owns the rule that moves Korean-font
// texts down by a third of their size, which that font needs to sit where the others sit.
// All operations are class-level; the component only starts the first screen.
#include <functional>
#include <string>

#include "core/enums.h"
#include "platform/engine/component.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite.h"

namespace arbook {

class Object;
class Text;

class CanvasManager : public Component {
 public:
  using Click = std::function<void()>;

  const char* Kind() const override { return "CanvasManager"; }

  // Destroys every screen in the container (popups stay), builds the screen of `type` and
  // returns it; nothing for a value outside Enums::UI. A screen whose template is not
  // registered is not opened: the container is left as it is and nothing is returned.
  static Object* StartUI(Enums::UI type);

  // Popup forms; each returns the new popup object.
  static Object* StartPop(const std::string& text);
  static Object* StartPop(const SpritePtr& spr, const std::string& text);
  static Object* StartPop(const std::string& text, Click click);
  static Object* StartPop(const SpritePtr& spr, const std::string& text, Click click);
  static Object* StartPop(const std::string& text, const std::string& bigText, Click bigClick);
  static Object* StartPop(const SpritePtr& spr, const std::string& text, const std::string& bigText, Click bigClick);
  static Object* StartPop(const std::string& text, const std::string& bigText, Click click, Click bigClick);
  static Object* StartPop(const SpritePtr& spr, const std::string& text, const std::string& bigText, Click click,
                          Click bigClick);

  // The Korean text shift for every visible Korean-font text under obj. Apply once per text.
  static void EditTextProp(RectTransform* obj);

  // How far a Korean-font text moves down: a third of the size it is drawn at (0 while a
  // best-fit size is not known yet).
  static float KoreanShift(const Text& text);
  // Moves a text's upper edge down by `shift`.
  static void ShiftDown(Text& text, float shift);

 protected:
  void OnCreate() override;

 private:
  static Object* NewPopup();
};

}  // namespace arbook
