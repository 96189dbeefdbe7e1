#pragma once
// The soft keyboard as a platform fact: it opens when an input field is selected and closes
// when the field loses the selection. The host reads visible() and height() to show it (or to
// report the visible display frame), and may set the keyboard's height or turn it off on a
// device without one.
#include "platform/engine/handle.h"

namespace arbook {

class InputField;

class SoftKeyboard {
 public:
  bool supported() const { return supported_; }
  void SetSupported(bool on);
  bool visible() const { return visible_; }
  // Height in screen pixels while visible; 0 while hidden.
  float height() const { return visible_ ? height_ : 0; }
  void SetHeight(float px) { height_ = px; }
  // The height of the screen part the keyboard leaves visible (the visible display frame).
  float VisibleFrameHeight(float screenHeight) const;
  // The field being typed into, or null.
  InputField* target() const;

  void Open(InputField* field);
  // Closes it when `field` (or anyone, for null) has it open.
  void Close(InputField* field = nullptr);
  int openCount() const { return openCount_; }

 private:
  bool supported_ = true;
  bool visible_ = false;
  float height_ = 760;
  int openCount_ = 0;
  Ref<InputField> target_;
};

}  // namespace arbook
