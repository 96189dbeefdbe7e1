#include "scenes/scan/camera_coaching_ui.h"

#include "platform/engine/object.h"
#include "scan/camera_coaching.h"
#include "scenes/widget_kit.h"

namespace arbook {

using namespace widget_kit;

void BuildCameraCoaching(Object* cameraView, Object* playCell, Object* listCell) {
  Object* holder = Fill(cameraView, "CoachingArea");
  auto* coaching = holder->AddComponent<CameraCoaching>();
  coaching->cameraView = cameraView;
  coaching->playCell = playCell;
  coaching->listCell = listCell;
  // "noLo_": the screen's localization by name leaves it; the coaching sets its text.
  Text* line = AddFitText(Box(holder, "noLo_CoachingLine", {0.5f, 0}, {0, 260}, {1000, 110}), "", 30, 52);
  line->SetRaycastTarget(false);
  line->object()->SetActive(false);
  coaching->line = line;
}

}  // namespace arbook
