/*
 * Keeps one line of edited text and brings the text component and placeholder in step with it.
 * Typing, deleting and the text setters all end in Set, which applies the limits, stops if nothing
 * changed, refreshes the display and then notifies if asked. OnSelect and OnDeselect take and give
 * up the focus, together with the soft keyboard; activating and deactivating go through the
 * selection where possible and call these two directly otherwise.
 */
#include "platform/ui/input_field.h"

#include "platform/ui/event_system.h"
#include "platform/engine/object.h"
#include "platform/ui/soft_keyboard.h"
#include "platform/ui/text_layout.h"

namespace arbook {

std::string InputField::Limited(std::string text) const {
  // One line: line breaks typed or pasted in are dropped.
  std::erase_if(text, [](char c) { return c == '\n' || c == '\r'; });
  if (settings_.characterLimit > 0) {
    // Counts and cuts whole code points, so a multi-byte character is not split. A limit of zero
    // or less leaves the text alone.
    std::u32string chars = DecodeUtf8(text);
    if (static_cast<int>(chars.size()) > settings_.characterLimit) {
      chars.resize(settings_.characterLimit);
      text = EncodeUtf8(chars);
    }
  }
  return text;
}

void InputField::SetText(std::string text) { Set(std::move(text), true); }
void InputField::SetTextWithoutNotify(std::string text) { Set(std::move(text), false); }

void InputField::Set(std::string text, bool notify) {
  text = Limited(std::move(text));
  // Compared after limiting, so typing into a full field fires no event.
  if (text == settings_.text) return;
  settings_.text = std::move(text);
  UpdateShown();
  if (notify) onValueChanged.Invoke(settings_.text);
}

void InputField::InsertText(std::string_view typed) {
  if (!focused_ || !IsInteractable()) return;
  Set(settings_.text + std::string(typed), true);
}

void InputField::DeleteBackward() {
  if (!focused_ || !IsInteractable() || settings_.text.empty()) return;
  std::u32string chars = DecodeUtf8(settings_.text);
  // Removes one code point, which may be several bytes of the UTF-8 text.
  chars.pop_back();
  Set(EncodeUtf8(chars), true);
}

void InputField::SetCharacterLimit(int limit) {
  if (settings_.characterLimit == limit) return;
  settings_.characterLimit = limit;
  // Applies the new limit to the present text; listeners hear of it only if something was cut.
  Set(settings_.text, true);
}

void InputField::SetContentType(InputContentType type) {
  if (settings_.contentType == type) return;
  settings_.contentType = type;
  UpdateShown();
}

std::string InputField::shownText() const {
  if (settings_.contentType != InputContentType::Password) return settings_.text;
  return EncodeUtf8(std::u32string(DecodeUtf8(settings_.text).size(), settings_.asterisk));
}

void InputField::SetTextComponent(Text* t) {
  settings_.textComponent = t;
  UpdateShown();
}

void InputField::SetPlaceholder(Graphic* g) {
  settings_.placeholder = g;
  UpdateShown();
}

void InputField::UpdateShown() {
  if (Text* t = settings_.textComponent.get()) {
    // What is typed is shown as typed: a "<size=" in a password or a name is not markup.
    t->SetSupportRichText(false);
    t->SetText(shownText());
  }
  if (Graphic* p = settings_.placeholder.get()) p->SetEnabled(settings_.text.empty());
}

void InputField::ActivateInputField() {
  if (!IsInteractable()) return;
  if (!isSelected()) {
    Select();
    return;
  }
  // Already selected but perhaps not focused, for instance if the field was not interactable when
  // it was selected; OnSelect ignores the call if the focus is there.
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
  // Cleared before onEndEdit fires, so a listener that deactivates the field again does not end
  // the edit twice.
  focused_ = false;
  if (SoftKeyboard* keyboard = Service<SoftKeyboard>::Get()) keyboard->Close(this);
  onEndEdit.Invoke(settings_.text);
}

void InputField::OnCreate() { UpdateShown(); }

// Closes the keyboard without firing onEndEdit. The focus is dropped before the base class runs,
// so an OnDeselect after that does nothing.
void InputField::OnDestroy() {
  if (focused_)
    if (SoftKeyboard* keyboard = Service<SoftKeyboard>::Get()) keyboard->Close(this);
  focused_ = false;
  Selectable::OnDestroy();
}

bool InputField::CloneTo(Object& target) const {
  auto* f = target.AddComponent<InputField>();
  CopySelectableTo(*f);
  // The copied handles still point at the original's text and placeholder until RemapRefs moves
  // them.
  f->settings_ = settings_;
  return true;
}

void InputField::RemapRefs(const RefRemap& remap) {
  Selectable::RemapRefs(remap);
  settings_.RemapRefs(remap);
}

}  // namespace arbook
