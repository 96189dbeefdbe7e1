/*
 * Tracks the field that holds the simulated keyboard.
 */
#include "platform/backends/sim/sim_soft_keyboard.h"

#include "platform/ui/input_field.h"

namespace arbook {

InputField* SimSoftKeyboard::target() const { return target_.get(); }

void SimSoftKeyboard::SetSupported(bool on) {
  supported_ = on;
  if (!on) Close(nullptr);
}

void SimSoftKeyboard::Open(InputField* field) {
  if (!supported_) return;
  target_ = field;
  // Moving between fields while visible is no new opening.
  if (!visible_) ++openCount_;
  visible_ = true;
}

void SimSoftKeyboard::Close(InputField* field) {
  // A late close from a field that has lost the keyboard to another is ignored; null always
  // closes.
  if (field && target_.get() && target_.get() != field) return;
  visible_ = false;
  target_.reset();
}

void SimSoftKeyboard::Reset() {
  supported_ = true;
  visible_ = false;
  height_ = 760;
  openCount_ = 0;
  target_.reset();
}

}  // namespace arbook
