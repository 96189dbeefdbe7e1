#include "scenes/characters/character_cell.h"

#include <string>

#include "characters/character_cell_controller.h"
#include "platform/engine/diagnostics.h"
#include "platform/render/model_codec.h"
#include "platform/render/model_instance.h"
#include "platform/services/application.h"

namespace arbook {

namespace {

struct Place {
  const char* file;
  const char* name;
  Ref<Object> CharacterCellController::*holder;
  Vector3 position;
};

// A cover's line-up: two rows of three on the printed cover (one unit wide and 24/18 units
// deep in the cover's frame), the back row between the front row's figures' heads, each
// figure small enough that its row stays inside the cover's width.
const Place kPlaces[] = {
    {"vesper", "Vesper", &CharacterCellController::vesperCell, {-0.32f, 0, -0.3f}},
    {"tobbin", "Tobbin", &CharacterCellController::tobbinCell, {-0.32f, 0, 0.3f}},
    {"moss", "Moss", &CharacterCellController::mossCell, {0, 0, -0.3f}},
    {"rusk", "Rusk", &CharacterCellController::ruskCell, {0, 0, 0.3f}},
    {"dumdum", "Dumdum", &CharacterCellController::dumdumCell, {0.32f, 0, -0.3f}},
    {"pella", "Pella", &CharacterCellController::pellaCell, {0.32f, 0, 0.3f}},
};
// The figures' scale in the line-up (a chosen solo figure is reset to kRootScale).
constexpr float kLineUpScale = 0.42f;

}  // namespace

std::unique_ptr<Object> BuildCharacterCell() {
  auto root = std::make_unique<Object>("CharacterCell");
  auto* cell = root->AddComponent<CharacterCellController>();
  for (const Place& p : kPlaces) {
    Object* holder = Object::Create(std::string(p.file) + "Cell", root.get());
    cell->*(p.holder) = holder;
    // Only a cover keeps these places: choosing a solo figure resets its model root to the
    // holder's origin, the middle of the stage.
    Object* modelRoot = Object::Create("modelRoot", holder);
    modelRoot->transform().SetLocalPosition(p.position);
    modelRoot->transform().SetLocalEulerAngles({0, 180, 0});
    const float s = kLineUpScale;
    modelRoot->transform().SetLocalScale({s, s, s});
    std::string error;
    ModelPtr model = LoadModelShared(Application::assetsPath() + "/characters/" + p.file + ".glb", error);
    // A figure that cannot be read leaves its holder empty; the others still show.
    if (!model)
      Diagnostics::Report("character " + std::string(p.name) + " not loaded: " + error);
    else
      InstantiateModel(model, modelRoot, p.name);
  }
  return root;
}

}  // namespace arbook
