#pragma once
// ScanSlider: on the playback slider, tells the scan screen while the slider is dragged and
// when it is let go, so that playback seeks to the released position. A drag cancelled because
// the slider went away ends without a seek.
#include "platform/engine/component.h"
#include "platform/ui/pointer_events.h"

namespace arbook {

class ScanController;

class ScanSlider : public Component, public PointerDownHandler, public DragHandler, public PointerUpHandler {
 public:
  const char* Kind() const override { return "ScanSlider"; }

  bool isDragging = false;
  Ref<ScanController> sCont;

  void OnPointerDown(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;

 protected:
  void OnFirstFrame() override;

 private:
  void StartDrag();
};

}  // namespace arbook
