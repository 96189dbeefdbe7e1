#include "platform/ui/input_field.h"

#include "platform/ui/event_system.h"
#include "platform/engine/object.h"
#include "platform/ui/soft_keyboard.h"
#include "platform/ui/text_layout.h"

namespace arbook {

std::string InputField::Limited(std::string text) const {
  // One line: line breaks typed or pasted in are dropped.
  std::erase_if(text, [](char c) { return c == '\n' || c == '\r'; });
  if (characterLimit_ > 0) {
    std::u32string chars = DecodeUtf8(text);
    if (static_cast<int>(chars.size()) > characterLimit_) {
      chars.resize(characterLimit_);
      text = EncodeUtf8(chars);
    }
  }
  return text;
}

void InputField::SetText(std::string text) { Set(std::move(text), true); }
void InputField::SetTextWithoutNotify(std::string text) { Set(std::move(text), false); }

void InputField::Set(std::string text, bool notify) {
  text = Limited(std::move(text));
  if (text == text_) return;
  text_ = std::move(text);
  UpdateShown();
  if (notify) onValueChanged.Invoke(text_);
}

void InputField::InsertText(std::string_view typed) {
  if (!focused_ || !IsInteractable()) return;
  Set(text_ + std::string(typed), true);
}

void InputField::DeleteBackward() {
  if (!focused_ || !IsInteractable() || text_.empty()) return;
  std::u32string chars = DecodeUtf8(text_);
  chars.pop_back();
  Set(EncodeUtf8(chars), true);
}

void InputField::SetCharacterLimit(int limit) {
  if (characterLimit_ == limit) return;
  characterLimit_ = limit;
  Set(text_, true);
}

void InputField::SetContentType(InputContentType type) {
  if (contentType_ == type) return;
  contentType_ = type;
  UpdateShown();
}

std::string InputField::shownText() const {
  if (contentType_ != InputContentType::Password) return text_;
  return EncodeUtf8(std::u32string(DecodeUtf8(text_).size(), asterisk_));
}

void InputField::SetTextComponent(Text* t) {
  textComponent_ = t;
  UpdateShown();
}

void InputField::SetPlaceholder(Graphic* g) {
  placeholder_ = g;
  UpdateShown();
}

void InputField::UpdateShown() {
  if (Text* t = textComponent_.get()) {
    // What is typed is shown as typed: a "<size=" in a password or a name is not markup.
    t->SetSupportRichText(false);
    t->SetText(shownText());
  }
  if (Graphic* p = placeholder_.get()) p->SetEnabled(text_.empty());
}

void InputField::ActivateInputField() {
  if (!IsInteractable()) return;
  if (!isSelected()) {
    Select();
    return;
  }
  OnSelect();
}

void InputField::DeactivateInputField() {
  EventSystem* es = EventSystem::current();
  if (es && isSelected()) {
    es->SetSelected(nullptr);
    return;
  }
  OnDeselect();
}

void InputField::OnSelect() {
  if (focused_ || !IsInteractable()) return;
  focused_ = true;
  if (SoftKeyboard* keyboard = Service<SoftKeyboard>::Get()) keyboard->Open(this);
}

void InputField::OnDeselect() {
  if (!focused_) return;
  focused_ = false;
  if (SoftKeyboard* keyboard = Service<SoftKeyboard>::Get()) keyboard->Close(this);
  onEndEdit.Invoke(text_);
}

void InputField::OnCreate() { UpdateShown(); }

void InputField::OnDestroy() {
  if (focused_)
    if (SoftKeyboard* keyboard = Service<SoftKeyboard>::Get()) keyboard->Close(this);
  focused_ = false;
  Selectable::OnDestroy();
}

}  // namespace arbook
