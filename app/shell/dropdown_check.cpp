/*
 * Reports the opening and closing of a dropdown list to the MainController above it, going by the
 * object's name.
 */
#include "shell/dropdown_check.h"

#include "platform/engine/object.h"
#include "shell/main_controller.h"

namespace arbook {

bool DropdownCheck::CloneTo(Object& target) const {
  // The copy starts with an empty menu_; its own OnCreate looks up the menu it hangs under.
  target.AddComponent<DropdownCheck>();
  return true;
}

bool DropdownCheck::IsOpenList() const { return object()->name == "Dropdown List"; }

void DropdownCheck::OnCreate() {
  if (IsOpenList()) menu_ = object()->GetComponentInParent<MainController>();
}

void DropdownCheck::OnFirstFrame() {
  if (!IsOpenList()) return;
  if (MainController* menu = menu_.get()) menu->DropOpen();
}

void DropdownCheck::OnDestroy() {
  if (!IsOpenList()) return;
  // When the whole menu goes, it has nothing left to show.
  if (MainController* menu = menu_.get(); menu && !menu->object()->pendingDestroy()) menu->DropClose();
}

}  // namespace arbook
