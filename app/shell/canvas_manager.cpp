#include "shell/canvas_manager.h"

#include "core/data.h"
#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/ui/text.h"
#include "shell/popup_controller.h"

namespace arbook {

namespace {

const Template* TemplateFor(Enums::UI type) {
  switch (type) {
    case Enums::UI::about: return &Data::aboutUI();
    case Enums::UI::info: return &Data::infoUI();
    case Enums::UI::login: return &Data::loginUI();
    case Enums::UI::main: return &Data::mainUI();
    case Enums::UI::scan: return &Data::scanUI();
    case Enums::UI::color: return &Data::colorUI();
  }
  return nullptr;
}

}  // namespace

void CanvasManager::OnCreate() { StartUI(Enums::UI::main); }

Object* CanvasManager::StartUI(Enums::UI type) {
  RectTransform* containerRect = Data::canvasContainer();
  if (!containerRect) return nullptr;
  const Template* tmpl = TemplateFor(type);
  // A screen whose template is not there (its subsystem has not landed yet) is not opened: the
  // current screen stays, so a tap on its button never leaves the user on an empty screen.
  if (tmpl && !(*tmpl && Engine::Current()->templates().Has(tmpl->name))) return nullptr;
  Object* container = containerRect->object();
  const std::string& popupName = Data::popupUI().name;

  // Destruction waits for the end of the frame, so the child list stays as it is here.
  for (const auto& child : container->children())
    if (child->name != popupName) Destroy(child.get());

  Object* screen = nullptr;
  if (tmpl) screen = Instantiate(tmpl->name, container);

  // Open popups go back in front of the new screen, in the order they were opened.
  std::vector<Object*> popups;
  for (const auto& child : container->children())
    if (child->name == popupName) popups.push_back(child.get());
  for (Object* p : popups) p->SetAsLastSibling();
  return screen;
}

Object* CanvasManager::NewPopup() {
  RectTransform* containerRect = Data::canvasContainer();
  if (!containerRect || !Data::popupUI()) return nullptr;
  Object* popup = Instantiate(Data::popupUI().name, containerRect->object());
  if (popup) popup->name = Data::popupUI().name;
  return popup;
}

// Each form builds the popup (its creation step runs inside Instantiate) and then shows it.
#define ARBOOK_POPUP_FORM(...)                                                     \
  Object* popup = NewPopup();                                                      \
  if (!popup) return nullptr;                                                      \
  if (auto* pc = popup->GetComponent<PopupController>()) pc->PopupShow(__VA_ARGS__); \
  return popup;

Object* CanvasManager::StartPop(const std::string& text) { ARBOOK_POPUP_FORM(text) }
Object* CanvasManager::StartPop(const SpritePtr& spr, const std::string& text) { ARBOOK_POPUP_FORM(spr, text) }
Object* CanvasManager::StartPop(const std::string& text, Click click) { ARBOOK_POPUP_FORM(text, std::move(click)) }
Object* CanvasManager::StartPop(const SpritePtr& spr, const std::string& text, Click click) {
  ARBOOK_POPUP_FORM(spr, text, std::move(click))
}
Object* CanvasManager::StartPop(const std::string& text, const std::string& bigText, Click bigClick) {
  ARBOOK_POPUP_FORM(text, bigText, std::move(bigClick))
}
Object* CanvasManager::StartPop(const SpritePtr& spr, const std::string& text, const std::string& bigText,
                                Click bigClick) {
  ARBOOK_POPUP_FORM(spr, text, bigText, std::move(bigClick))
}
Object* CanvasManager::StartPop(const std::string& text, const std::string& bigText, Click click, Click bigClick) {
  ARBOOK_POPUP_FORM(text, bigText, std::move(click), std::move(bigClick))
}
Object* CanvasManager::StartPop(const SpritePtr& spr, const std::string& text, const std::string& bigText,
                                Click click, Click bigClick) {
  ARBOOK_POPUP_FORM(spr, text, bigText, std::move(click), std::move(bigClick))
}

#undef ARBOOK_POPUP_FORM

float CanvasManager::KoreanShift(const Text& text) {
  int size = text.resizeTextForBestFit() ? text.usedFontSize() : text.fontSize();
  return static_cast<float>(size) / 3.0f;
}

void CanvasManager::ShiftDown(Text& text, float shift) {
  RectTransform* rt = text.rectTransform();
  if (!rt || shift == 0) return;
  rt->offsetMax.y -= shift;
  text.SetLayoutDirty();
}

void CanvasManager::EditTextProp(RectTransform* obj) {
  if (!obj) return;
  const FontPtr& kor = Data::korFont();
  for (Text* t : obj->object()->GetComponentsInChildren<Text>())
    if (t->font() == kor) ShiftDown(*t, KoreanShift(*t));
}

}  // namespace arbook
