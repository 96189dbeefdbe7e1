#include "scan/character_stage_link.h"

#include <string>

#include "characters/character_controller.h"
#include "core/data.h"
#include "platform/engine/diagnostics.h"
#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/ui/rect_transform.h"

namespace arbook {

namespace {
// Keeps the scan screen apart from CharacterController: callers hold a plain Object, and the
// controller is looked up on it at each call. Calls made through Current() reach the installed
// link or, without one, the default object here. Open hands back an object only when the new copy
// carries a controller.
CharacterStageLink defaultLink;
CharacterStageLink* installed = nullptr;
}  // namespace

Object* CharacterStageLink::Open(Enums::CharacterType type, Object* spawnLoc) {
  const Template& stageTemplate = Data::characterUI();
  RectTransform* container = Data::canvasContainer();
  // A missing template or container leaves ui null and ends in the failure branch below.
  Object* ui = stageTemplate && container ? Instantiate(stageTemplate.name, container->object()) : nullptr;
  CharacterController* stage = ui ? ui->GetComponent<CharacterController>() : nullptr;
  if (!stage) {
    Diagnostics::Report("character stage: the \"CharacterUI\" template is missing; no stage opened");
    // A copy without a controller must not stay in the canvas container, whose children
    // ScanController::OnFrame counts to steer the tracker.
    if (ui) Destroy(ui);
    return nullptr;
  }
  // Both before the stage's first frame, which comes in the next frame.
  stage->typo = type;
  stage->spawnLoc = spawnLoc;
  return ui;
}

void CharacterStageLink::Rescanned(Object& stage, Object* target) {
  if (auto* controller = stage.GetComponent<CharacterController>()) controller->Rescanned(target);
}

void CharacterStageLink::Relocate(Object& stage) {
  if (auto* controller = stage.GetComponent<CharacterController>()) controller->Relocate();
}

bool CharacterStageLink::IsStage(const Object& obj) const { return obj.GetComponent<CharacterController>() != nullptr; }

CharacterStageLink& CharacterStageLink::Current() { return installed ? *installed : defaultLink; }

void CharacterStageLink::Install(CharacterStageLink* link) { installed = link; }

Object* OpenCharacterStage(Enums::CharacterType type, Object* spawnLoc) {
  return CharacterStageLink::Current().Open(type, spawnLoc);
}

}  // namespace arbook
