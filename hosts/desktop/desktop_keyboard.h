#pragma once
// The desktop's keyboard as the soft keyboard service (SoftKeyboard, ui/soft_keyboard.h).
// Implements:
//   - open for the selected field, closed when the field lets it go; typed text goes to that
//     field (DesktopInput runs SDL's text input while it is open);
//   - height 0: a desktop types on its own keyboard, so nothing covers the screen.
#include "platform/engine/handle.h"
#include "platform/ui/soft_keyboard.h"

namespace arbook::desktop {

class DesktopKeyboard final : public SoftKeyboard {
 public:
  bool visible() const override { return open_; }
  float height() const override { return 0; }
  InputField* target() const override;
  void Open(InputField* field) override;
  void Close(InputField* field) override;

 private:
  bool open_ = false;
  Ref<InputField> target_;
};

}  // namespace arbook::desktop
