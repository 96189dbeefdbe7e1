#pragma once
// DropdownCheck: sits on the language dropdown's list template, so the open list ("Dropdown
// List") carries a copy. The copy tells the main menu above it when the list opens and closes;
// copies on any other object (the template itself) do nothing.
#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace arbook {

class MainController;

class DropdownCheck : public Component {
 public:
  const char* Kind() const override { return "DropdownCheck"; }
  bool CloneTo(Object& target) const override;

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnDestroy() override;

 private:
  bool IsOpenList() const;
  // Found while the list still hangs under the menu: at destruction it is already detached.
  Ref<MainController> menu_;
};

}  // namespace arbook
