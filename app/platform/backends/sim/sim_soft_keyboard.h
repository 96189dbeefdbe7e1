#pragma once
// Sim backend of the soft keyboard service (SoftKeyboard, ui/soft_keyboard.h).
// Implements:
//   - a keyboard that opens for the selected field and closes when the field lets it go,
//     760 pixels high by default (SetHeight);
//   - a device without a keyboard (SetSupported(false)): it never opens;
//   - how often it opened (openCount), for tests.
#include "platform/engine/handle.h"
#include "platform/ui/soft_keyboard.h"

namespace arbook {

class SimSoftKeyboard final : public SoftKeyboard {
 public:
  bool visible() const override { return visible_; }
  float height() const override { return visible_ ? height_ : 0; }
  InputField* target() const override;
  void Open(InputField* field) override;
  void Close(InputField* field) override;

  bool supported() const { return supported_; }
  // Turning it off closes it.
  void SetSupported(bool on);
  void SetHeight(float px) { height_ = px; }
  int openCount() const { return openCount_; }
  // Back to the start state: supported, closed, 760 pixels, never opened.
  void Reset();

 private:
  bool supported_ = true;
  bool visible_ = false;
  float height_ = 760;
  int openCount_ = 0;
  Ref<InputField> target_;
};

}  // namespace arbook
