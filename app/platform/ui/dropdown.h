#pragma once
// Dropdown: a list of options of which one (value) is shown in the caption. A click opens the
// list: a copy of the template object named "Dropdown List", placed under the template's
// parent, with one item per option (a copy of the template's item: its Toggle and label, and
// its image when the option has one), in front of a full-screen "Blocker" that closes the list
// when pressed. Choosing an item sets the value and closes the list; closing destroys the list
// and the blocker (at the end of the frame, like every destruction).
//
// Template layout: the template object (usually inactive) holds, somewhere below it, the
// item: the object with a Toggle that holds itemText (and itemImage). Items are stacked
// downward from the template item's place, each one item height apart, and the item's parent
// (the content) grows to hold them.
#include <string>
#include <vector>

#include "platform/ui/event.h"
#include "platform/ui/image.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace arbook {

class Toggle;

struct DropdownOption {
  std::string text;
  SpritePtr image;
  friend bool operator==(const DropdownOption&, const DropdownOption&) = default;
};

class Dropdown : public Selectable, public PointerClickHandler {
 public:
  // What a copy takes over (with the control's settings); Engine::Clone moves the handles
  // into the copy where they point into the copied subtree.
  struct Settings {
    std::vector<DropdownOption> options;
    int value = 0;
    Ref<Text> captionText;
    Ref<Image> captionImage;
    Ref<Object> templateObject;
    Ref<Text> itemText;
    Ref<Image> itemImage;
    void RemapRefs(const RefRemap& remap) {
      remap(captionText);
      remap(captionImage);
      remap(templateObject);
      remap(itemText);
      remap(itemImage);
    }
    friend bool operator==(const Settings&, const Settings&) = default;
  };

  const char* Kind() const override { return "Dropdown"; }
  const Settings& settings() const { return settings_; }

  Event<int> onValueChanged;

  const std::vector<DropdownOption>& options() const { return settings_.options; }
  void SetOptions(std::vector<DropdownOption> options);
  void AddOptions(const std::vector<std::string>& texts);
  void ClearOptions();

  int value() const { return settings_.value; }
  // Clamped to the options; fires onValueChanged when it changes.
  void SetValue(int v);
  void SetValueWithoutNotify(int v);
  // Caption text and image show the current option.
  void RefreshShownValue();

  Text* captionText() const { return settings_.captionText.get(); }
  void SetCaptionText(Text* t);
  Image* captionImage() const { return settings_.captionImage.get(); }
  void SetCaptionImage(Image* i);
  Object* templateObject() const { return settings_.templateObject.get(); }
  void SetTemplate(Object* t) { settings_.templateObject = t; }
  Text* itemText() const { return settings_.itemText.get(); }
  void SetItemText(Text* t) { settings_.itemText = t; }
  Image* itemImage() const { return settings_.itemImage.get(); }
  void SetItemImage(Image* i) { settings_.itemImage = i; }

  void Show();
  void Hide();
  bool IsExpanded() const;
  // The open list, or null.
  Object* list() const;
  // The item toggles of the open list, in option order.
  std::vector<Toggle*> items() const;

  void OnPointerClick(PointerEventData& data) override;
  // The copy has no listeners and no open list.
  bool CloneTo(Object& target) const override;
  void RemapRefs(const RefRemap& remap) override;

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  void Set(int v, bool notify);
  void OnItemChosen(int index);

  Settings settings_;
  Ref<Object> list_, blocker_;
  std::vector<Ref<Toggle>> items_;
};

}  // namespace arbook
