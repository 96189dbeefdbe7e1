#pragma once
// The soft keyboard service (Service<SoftKeyboard>): it opens when an input field is selected
// and closes when the field loses the selection. The host reads visible() and height() to show
// it (or to report the visible display frame). The sim (backends/sim) is a keyboard of a set
// height that a test may turn off, as on a device without one.
#include "platform/engine/service.h"

namespace arbook {

class InputField;

class SoftKeyboard {
 public:
  static constexpr const char* kServiceName = "soft keyboard";
  virtual ~SoftKeyboard() = default;

  virtual bool visible() const = 0;
  // Height in screen pixels while visible; 0 while hidden.
  virtual float height() const = 0;
  // The field being typed into, or null.
  virtual InputField* target() const = 0;
  // Opens it for field (a device without a keyboard stays closed).
  virtual void Open(InputField* field) = 0;
  // Closes it when `field` (or anyone, for null) has it open.
  virtual void Close(InputField* field) = 0;

  // The height of the screen part the keyboard leaves visible (the visible display frame).
  float VisibleFrameHeight(float screenHeight) const { return screenHeight - height(); }
};

}  // namespace arbook
