/*
 * Tracks which input field is being typed into and whether the keyboard shows; opening for another
 * field hands it over without hiding.
 */
#include "platform/ui/soft_keyboard.h"

#include "platform/ui/input_field.h"

namespace arbook {

void SoftKeyboard::SetSupported(bool on) {
  supported_ = on;
  if (!on) Close();
}

float SoftKeyboard::VisibleFrameHeight(float screenHeight) const { return screenHeight - height(); }

InputField* SoftKeyboard::target() const { return target_.get(); }

void SoftKeyboard::Open(InputField* field) {
  if (!supported_) return;
  target_ = field;
  if (!visible_) ++openCount_;
  visible_ = true;
}

void SoftKeyboard::Close(InputField* field) {
  // A field deselected late must not close the keyboard another field has since taken over.
  if (field && target_.get() && target_.get() != field) return;
  visible_ = false;
  target_.reset();
}

}  // namespace arbook
