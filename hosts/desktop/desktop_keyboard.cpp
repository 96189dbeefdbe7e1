/*
 * Remembers whether the keyboard is open and for which field.
 */
#include "desktop_keyboard.h"

#include "platform/ui/input_field.h"

namespace arbook::desktop {

InputField* DesktopKeyboard::target() const { return target_.get(); }

void DesktopKeyboard::Open(InputField* field) {
  target_ = field;
  open_ = true;
}

void DesktopKeyboard::Close(InputField* field) {
  // A field that has already lost the keyboard to another cannot close it; null closes it for
  // whichever field has it.
  if (field && target_.get() && target_.get() != field) return;
  open_ = false;
  target_.reset();
}

}  // namespace arbook::desktop
