#pragma once
// CameraCoaching: on the scan screen's camera view, a short line near the bottom that says
// what would help once the camera has been shown for a few seconds without a page being
// recognised: more light, a steadier hold, the page closer, the page turned towards the
// camera, or a page in view at all. It reads what the AR kit measured in its newest picture
// and goes as soon as a page is recognised or the camera view is left.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/services/camera_view_measure.h"
#include "platform/ui/text.h"

namespace arbook {

class CameraCoaching : public Component {
 public:
  const char* Kind() const override { return "CameraCoaching"; }

  enum class Hint { None, TooDark, TooBlurred, TooSmall, TooSteep, NothingPageLike };
  // The hint a measure calls for; None when nothing was measured.
  static Hint Choose(const CameraViewMeasure& measure);
  // The localization key of a hint's line ("" for None).
  static const char* Key(Hint hint);

  // Seconds of camera view without a recognised page before a line is shown.
  float delay = 3;
  // The camera view, and the cells that cover it (while one shows, no line does).
  Ref<Object> cameraView, playCell, listCell;
  Ref<Text> line;

  Hint shown() const { return shown_; }

 protected:
  void OnFrame() override;

 private:
  void Show(Hint hint);
  float unrecognised_ = 0;
  Hint shown_ = Hint::None;
};

}  // namespace arbook
