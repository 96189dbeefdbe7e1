#pragma once
// InputField: a one-line text field. Pressing it selects it: it gets the focus and the soft
// keyboard opens; pressing anything else (or DeactivateInputField) ends the edit, which fires
// onEndEdit and closes the keyboard. Its text component shows the text (masked for passwords);
// the placeholder shows while the text is empty.
#include <string>
#include <string_view>

#include "platform/ui/event.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace arbook {

enum class InputContentType { Standard, Password };

class InputField : public Selectable {
 public:
  // What a copy takes over (with the control's settings); Engine::Clone moves the handles
  // into the copy where they point into the copied subtree.
  struct Settings {
    std::string text;
    int characterLimit = 0;
    InputContentType contentType = InputContentType::Standard;
    char32_t asterisk = U'*';
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    void RemapRefs(const RefRemap& remap) {
      remap(textComponent);
      remap(placeholder);
    }
    friend bool operator==(const Settings&, const Settings&) = default;
  };

  const char* Kind() const override { return "InputField"; }
  const Settings& settings() const { return settings_; }

  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;

  const std::string& text() const { return settings_.text; }
  // Cut to characterLimit characters and without line breaks; fires onValueChanged on a change.
  void SetText(std::string text);
  void SetTextWithoutNotify(std::string text);
  // Typing while focused: inserts at the end, or removes the last character.
  void InsertText(std::string_view typed);
  void DeleteBackward();

  // 0 means no limit; counted in characters, not bytes.
  int characterLimit() const { return settings_.characterLimit; }
  void SetCharacterLimit(int limit);
  InputContentType contentType() const { return settings_.contentType; }
  void SetContentType(InputContentType type);
  char32_t asteriskChar() const { return settings_.asterisk; }
  // What the text component shows: the text, or one asterisk per character for a password.
  std::string shownText() const;

  Text* textComponent() const { return settings_.textComponent.get(); }
  void SetTextComponent(Text* t);
  Graphic* placeholder() const { return settings_.placeholder.get(); }
  void SetPlaceholder(Graphic* g);

  bool isFocused() const { return focused_; }
  // Selects the field and starts editing (no effect when not interactable).
  void ActivateInputField();
  void DeactivateInputField();

  void OnSelect() override;
  void OnDeselect() override;
  // The copy has no listeners and is not focused.
  bool CloneTo(Object& target) const override;
  void RemapRefs(const RefRemap& remap) override;

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  void Set(std::string text, bool notify);
  std::string Limited(std::string text) const;
  void UpdateShown();

  Settings settings_;
  bool focused_ = false;
};

}  // namespace arbook
