#pragma once
// AboutController: the about screen. Five sections (main menu, scanning, characters,
// colouring, information), each with its phone illustration and its explanation lines; the
// scrolling content grows with the number of lines and starts at its top for every section.
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "shell/controller.h"

namespace arbook {

class AboutController : public Controller {
 public:
  const char* Kind() const override { return "AboutController"; }

  AboutController();

  // ---- set in the template ----
  Ref<RectTransform> contCell;  // the scrolling content
  Ref<RectTransform> topRect;   // the explanation lines
  Ref<RectTransform> botRect;   // right below topRect
  Ref<Image> phoneImg;
  Ref<Button> btnMain, btnScan, btnChara, btnColor, btnInfo;
  Ref<Text> expTitle, expText;
  SpritePtr sprMain, sprScan, sprChara, sprColor, sprInfo;
  std::vector<Ref<Object>> cells;  // each with one text
  std::vector<std::string> mainSet, scanSet, charaSet, colorSet, infoSet;

  void ClickMain();
  void ClickScan();
  void ClickChara();
  void ClickColor();
  void ClickInfo();
  void Back();

  // The height of the lines' part for n lines.
  static float TopHeight(int lines);

 protected:
  void OnCreate() override;
  // The screen has no back-key rule of its own: the back key does what its back button does.
  void OnFrame() override;

 private:
  void ShowSection(const SpritePtr& picture, const std::vector<std::string>& keys);
};

}  // namespace arbook
