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
};

class Dropdown : public Selectable, public PointerClickHandler {
 public:
  const char* Kind() const override { return "Dropdown"; }

  Event<int> onValueChanged;

  const std::vector<DropdownOption>& options() const { return options_; }
  void SetOptions(std::vector<DropdownOption> options);
  void AddOptions(const std::vector<std::string>& texts);
  void ClearOptions();

  int value() const { return value_; }
  // Clamped to the options; fires onValueChanged when it changes.
  void SetValue(int v);
  void SetValueWithoutNotify(int v);
  // Caption text and image show the current option.
  void RefreshShownValue();

  Text* captionText() const { return captionText_.get(); }
  void SetCaptionText(Text* t);
  Image* captionImage() const { return captionImage_.get(); }
  void SetCaptionImage(Image* i);
  Object* templateObject() const { return template_.get(); }
  void SetTemplate(Object* t) { template_ = t; }
  Text* itemText() const { return itemText_.get(); }
  void SetItemText(Text* t) { itemText_ = t; }
  Image* itemImage() const { return itemImage_.get(); }
  void SetItemImage(Image* i) { itemImage_ = i; }

  void Show();
  void Hide();
  bool IsExpanded() const;
  // The open list, or null.
  Object* list() const;
  // The item toggles of the open list, in option order.
  std::vector<Toggle*> items() const;

  void OnPointerClick(PointerEventData& data) override;

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  void Set(int v, bool notify);
  void OnItemChosen(int index);

  std::vector<DropdownOption> options_;
  int value_ = 0;
  Ref<Text> captionText_;
  Ref<Image> captionImage_;
  Ref<Object> template_;
  Ref<Text> itemText_;
  Ref<Image> itemImage_;
  Ref<Object> list_, blocker_;
  std::vector<Ref<Toggle>> items_;
};

}  // namespace arbook
