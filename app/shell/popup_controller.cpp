/*
 * Fills one popup and wires its buttons. OnCreate sets the fonts, the fixed labels and the actions
 * of OK, back and No. The PopupShow overloads all lead to Show, which picks the buttons from the
 * form number, adds the Yes and big-button actions and has LayOut place the cells. OnCreate and
 * OnLateFrame share korEdited, which stays false as long as the texts still have to be moved down.
 */
#include "shell/popup_controller.h"

#include "core/data.h"
#include "platform/engine/engine.h"
#include "platform/ui/image.h"
#include "platform/services/localization.h"
#include "shell/canvas_manager.h"
#include "shell/controller.h"
#include "shell/main_controller.h"

namespace arbook {

namespace {

void SetShown(const Ref<Button>& b, bool shown) {
  if (Button* button = b.get()) button->object()->SetActive(shown);
}

void SetShown(const Ref<Object>& o, bool shown) {
  if (Object* obj = o.get()) obj->SetActive(shown);
}

// The left edge of a cell at `left` of the popup's width, its lower-left corner on it.
void SetLeft(const Ref<RectTransform>& r, float left) {
  if (RectTransform* rt = r.get()) {
    rt->anchorMin.x = left;
    rt->offsetMin = {0, 0};
  }
}

}  // namespace

void PopupController::OnCreate() {
  // Other fonts need no shift, so korEdited is set at once and OnLateFrame returns early. With the
  // Korean font the panels start hidden and OnLateFrame brings them back.
  if (Data::font() != Data::korFont()) {
    korEdited = true;
  } else {
    SetShown(backObj, false);
    SetShown(popObj, false);
  }

  // Passing true includes inactive texts, which matters because the panels may just have been
  // hidden.
  for (Text* t : object()->GetComponentsInChildren<Text>(true)) {
    t->SetFont(Data::font());
    t->SetColor(Controller::kTextColor);
  }
  const LocalizationManager& loc = LocalizationManager::Current();
  if (Text* t = txtOk.get()) t->SetText(loc.Translate("UI_ok"));
  if (Text* t = txtYes.get()) t->SetText(loc.Translate("UI_yes"));
  if (Text* t = txtNo.get()) t->SetText(loc.Translate("UI_no"));

  Ref<PopupController> self(this);
  if (Button* b = btnOk.get())
    b->onClick.AddListener([self] {
      if (PopupController* p = self.get()) {
        // Close destroys only at the end of the frame, so p can still be used on the next line.
        p->Close();
        p->arm.ARSwitcher(true);
      }
    });
  auto dismiss = [self] {
    // Cleared so that the main menu's back key can ask its quit question again.
    MainController::isExit = false;
    if (PopupController* p = self.get()) p->Close();
  };
  if (Button* b = btnBack.get()) b->onClick.AddListener(dismiss);
  if (Button* b = btnNo.get()) b->onClick.AddListener(dismiss);
}

void PopupController::Close() { Destroy(object()); }

// Each overload fixes a form number, and null stands for a part the form lacks. Picture and big
// text go by address, which holds because Show uses them only during the call.
void PopupController::PopupShow(const std::string& text) { Show(1, nullptr, text, nullptr, nullptr, nullptr); }
void PopupController::PopupShow(const SpritePtr& spr, const std::string& text) {
  Show(2, &spr, text, nullptr, nullptr, nullptr);
}
void PopupController::PopupShow(const std::string& text, Click click) {
  Show(3, nullptr, text, nullptr, std::move(click), nullptr);
}
void PopupController::PopupShow(const SpritePtr& spr, const std::string& text, Click click) {
  Show(4, &spr, text, nullptr, std::move(click), nullptr);
}
void PopupController::PopupShow(const std::string& text, const std::string& bigText, Click bigClick) {
  Show(5, nullptr, text, &bigText, nullptr, std::move(bigClick));
}
void PopupController::PopupShow(const SpritePtr& spr, const std::string& text, const std::string& bigText,
                                Click bigClick) {
  Show(6, &spr, text, &bigText, nullptr, std::move(bigClick));
}
void PopupController::PopupShow(const std::string& text, const std::string& bigText, Click click, Click bigClick) {
  Show(7, nullptr, text, &bigText, std::move(click), std::move(bigClick));
}
void PopupController::PopupShow(const SpritePtr& spr, const std::string& text, const std::string& bigText,
                                Click click, Click bigClick) {
  Show(8, &spr, text, &bigText, std::move(click), std::move(bigClick));
}

// Form  picture  buttons          Yes            big
//  1     no      OK               -              -
//  2     yes     OK               -              -
//  3     no      Yes No           click, close   -
//  4     yes     Yes No           click, close   -
//  5     no      big OK           -              bigClick, close (stops the AR tracker)
//  6     yes     big OK           -              bigClick, close
//  7     no      big Yes No       click, close   bigClick, close
//  8     yes     big Yes No       click, close   bigClick, close
void PopupController::Show(int form, const SpritePtr* spr, const std::string& text, const std::string* bigText,
                           Click click, Click bigClick) {
  if (Text* t = txtPop.get()) t->SetText(text);
  // Form 7 makes both flags true: Yes, No and the big button show and OK is hidden. Form 5 is only
  // big, so OK shows along with the big button.
  const bool question = form == 3 || form == 4 || form == 7 || form == 8;
  const bool big = form >= 5;
  SetShown(btnOk, !question);
  SetShown(btnYes, question);
  SetShown(btnNo, question);
  SetShown(btnBig, big);
  SetShown(btnBack, true);
  if (bigText)
    if (Text* t = txtBig.get()) t->SetText(*bigText);

  Ref<PopupController> self(this);
  if (question)
    if (Button* b = btnYes.get())
      b->onClick.AddListener([self, click] {
        // The action runs before the popup closes, and self is looked up afterwards because the
        // action itself may have removed the popup.
        if (click) click();
        if (PopupController* p = self.get()) p->Close();
      });
  if (big)
    if (Button* b = btnBig.get())
      b->onClick.AddListener([self, bigClick] {
        if (bigClick) bigClick();
        if (PopupController* p = self.get()) p->Close();
      });
  if (form == 5) arm.ARSwitcher(false);
  LayOut(spr);
}

void PopupController::LayOut(const SpritePtr* spr) {
  // The pointer decides, not the sprite behind it. With a picture the message and buttons start at
  // 30 percent of the width, without one at the left edge.
  const bool picture = spr != nullptr;
  SetShown(imgCell, picture);
  if (picture)
    if (Object* cell = imgCell.get(); cell && cell->childCount() > 0)
      if (Image* img = cell->GetChild(0)->GetComponent<Image>()) img->SetSprite(*spr);
  SetLeft(txtCell, picture ? 0.3f : 0.0f);
  SetLeft(btnCell, picture ? 0.3f : 0.0f);
}

void PopupController::OnLateFrame() {
  if (korEdited) return;
  // The panels must be active before the loop, as GetComponentsInChildren without true passes over
  // hidden texts.
  SetShown(backObj, true);
  SetShown(popObj, true);
  for (Text* t : object()->GetComponentsInChildren<Text>()) {
    float shift = 0;
    if (t->resizeTextForBestFit()) {
      // The panels were hidden during the last layout pass, so their best-fit sizes are
      // measured here, before the first frame that draws them.
      if (t->usedFontSize() == 0) t->UpdateLayout();
      if (t->usedFontSize() != 0) {
        korEdited = true;
        // The shift is a third of the size in use: 30 gives 10.
        shift = static_cast<float>(t->usedFontSize()) / 3.0f;
      }
    } else {
      korEdited = true;
      shift = static_cast<float>(t->fontSize()) / 3.0f;
    }
    CanvasManager::ShiftDown(*t, shift);
  }
  // Nothing measured yet: stay hidden and try again after the next frame.
  if (!korEdited) {
    // Getting here means each shift above was 0, so the retry moves no text twice.
    SetShown(backObj, false);
    SetShown(popObj, false);
  }
}

}  // namespace arbook
