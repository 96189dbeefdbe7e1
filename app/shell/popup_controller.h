#pragma once
// PopupController: the popup dialog. A message, an optional picture beside it, and up to four
// buttons in fixed combinations (the eight PopupShow forms). With the Korean font its panels
// stay hidden until the texts have been moved down, so the user never sees them jump.
#include <functional>
#include <string>

#include "platform/ui/button.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "shell/ar_manager.h"

namespace arbook {

class PopupController : public Component {
 public:
  using Click = std::function<void()>;

  const char* Kind() const override { return "PopupController"; }

  // ---- set in the template ----
  Ref<Object> backObj;  // the background layer
  Ref<Object> popObj;   // the dialog panel
  Ref<Object> imgCell;  // the picture area; its first child's Image shows the picture
  Ref<Button> btnBack;  // the close control
  Ref<Button> btnOk, btnYes, btnNo, btnBig;
  Ref<Text> txtPop;
  Ref<Text> txtOk, txtYes, txtNo, txtBig;
  Ref<RectTransform> txtCell;  // the message area
  Ref<RectTransform> btnCell;  // the button row

  // ---- state ----
  ARManager arm;
  bool korEdited = false;

  // The eight forms; which buttons show and what they do is in the form table of Show().
  void PopupShow(const std::string& text);
  void PopupShow(const SpritePtr& spr, const std::string& text);
  void PopupShow(const std::string& text, Click click);
  void PopupShow(const SpritePtr& spr, const std::string& text, Click click);
  void PopupShow(const std::string& text, const std::string& bigText, Click bigClick);
  void PopupShow(const SpritePtr& spr, const std::string& text, const std::string& bigText, Click bigClick);
  void PopupShow(const std::string& text, const std::string& bigText, Click click, Click bigClick);
  void PopupShow(const SpritePtr& spr, const std::string& text, const std::string& bigText, Click click,
                 Click bigClick);

  // Destroys the popup (at the end of the frame).
  void Close();

 protected:
  // The creation step: AR switcher, fonts and colours, button labels and actions.
  void OnCreate() override;
  // The Korean shift, once, after the frame's updates.
  void OnLateFrame() override;

 private:
  void Show(int form, const SpritePtr* spr, const std::string& text, const std::string* bigText, Click click,
            Click bigClick);
  void LayOut(const SpritePtr* spr);
};

}  // namespace arbook
