/*
 * Turns pointer events on the slider into playback flags of the scan controller: sliderDrag while
 * held, sliderRele set on release.
 */
#include "scan/scan_slider.h"

#include "platform/engine/object.h"
#include "platform/ui/slider.h"
#include "scan/scan_controller.h"
#include "scan/scan_playback.h"

namespace arbook {

void ScanSlider::OnFirstFrame() { sCont = object()->GetComponentInParent<ScanController>(); }

void ScanSlider::StartDrag() {
  Slider* slider = object()->GetComponent<Slider>();
  if (!slider || !slider->IsInteractable()) return;
  isDragging = true;
  if (ScanController* c = sCont.get()) c->playback.sliderDrag = true;
}

void ScanSlider::OnPointerDown(PointerEventData&) { StartDrag(); }
// Moves start the drag too, so a press made while the slider was not interactable takes hold at
// the first move after it becomes so.
void ScanSlider::OnDrag(PointerEventData&) { StartDrag(); }

void ScanSlider::OnPointerUp(PointerEventData& data) {
  if (!isDragging) return;
  isDragging = false;
  if (ScanController* c = sCont.get()) {
    c->playback.sliderDrag = false;
    // A drag cut short by the slider going away (its page ended) seeks nowhere.
    c->playback.sliderRele = !data.canceled;
  }
}

}  // namespace arbook
