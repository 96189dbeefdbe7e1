/*
 * Shows one of six characters at a time, plays its actions and walks it about while keeping it in
 * view. GetAnimators collects the animators, ModelSetting then picks the figure and works out its
 * speed, and OnFrame moves it and limits its place. Holders, animators and the solo character
 * types are matched by index, so their orders must stay the same.
 */
#include "characters/character_cell_controller.h"

#include <algorithm>
#include <cmath>

#include "characters/char_transform_handler.h"
#include "platform/engine/engine.h"
#include "platform/engine/transform.h"
#include "platform/render/camera.h"

namespace arbook {

namespace {

// The action triggers that ResetPos and a walking OnFrame drop together; an action added to this
// class belongs here too.
constexpr const char* kActions[] = {"dance", "wave", "jump"};

// The model root is the holder's first child, so the order of children under a holder matters.
Object* ModelRootOf(Object* holder) { return holder && holder->childCount() > 0 ? holder->GetChild(0) : nullptr; }

}  // namespace

std::array<Object*, 6> CharacterCellController::Holders() const {
  return {vesperCell.get(), tobbinCell.get(), mossCell.get(), ruskCell.get(), dumdumCell.get(), pellaCell.get()};
}

std::array<Animator*, 6> CharacterCellController::Animators() const {
  return {vesperAnim.get(), tobbinAnim.get(), mossAnim.get(), ruskAnim.get(), dumdumAnim.get(), pellaAnim.get()};
}

// Scales the walking speed per figure. Any type outside the six gives 0, which makes the speed 0
// as well.
float CharacterCellController::SpeedFactor(Enums::CharacterType typo) {
  switch (typo) {
    case Enums::CharacterType::vesperSolo:
    case Enums::CharacterType::ruskSolo:
      return 0.9f;
    case Enums::CharacterType::tobbinSolo:
    case Enums::CharacterType::mossSolo:
      return 1.0f;
    case Enums::CharacterType::dumdumSolo:
    case Enums::CharacterType::pellaSolo:
      return 0.5f;
    default:
      return 0;
  }
}

// Has to run before ModelSetting, which copies its choice from these slots; with an empty slot
// OnFrame does nothing. A missing holder empties its slot.
void CharacterCellController::GetAnimators() {
  Ref<Animator>* slots[] = {&vesperAnim, &tobbinAnim, &mossAnim, &ruskAnim, &dumdumAnim, &pellaAnim};
  const auto holders = Holders();
  for (int i = 0; i < 6; ++i) *slots[i] = holders[i] ? holders[i]->GetComponentInChildren<Animator>(true) : nullptr;
}

void CharacterCellController::TransApply() {
  // Makes this object the one the gestures turn and scale, replacing any earlier one. Without a
  // handler above it nothing happens.
  if (auto* handler = object()->GetComponentInParent<CharTransformHandler>()) handler->objTrans = object();
}

void CharacterCellController::CoverActions() {
  for (Animator* a : Animators())
    if (a) a->SetTrigger("dance");
}

void CharacterCellController::ResetPos() {
  for (Object* holder : Holders()) {
    if (!holder) continue;
    holder->transform().SetLocalEulerAngles({0, 0, 0});
    if (Object* root = ModelRootOf(holder)) {
      root->transform().SetLocalPosition({0, 0, 0});
      // Turned round so that the figure faces the viewer.
      root->transform().SetLocalEulerAngles({0, 180, 0});
      root->transform().SetLocalScale({kRootScale, kRootScale, kRootScale});
    }
  }
  for (Animator* a : Animators()) {
    if (!a) continue;
    // Drops actions that were asked for earlier, so they do not play on the figure shown next.
    for (const char* t : kActions) a->ResetTrigger(t);
    a->SetBool("walk", false);
  }
}

void CharacterCellController::ModelSetting(Enums::CharacterType typo) {
  // Comes first because the speed below reads a scale that this reset may have changed.
  ResetPos();
  const auto holders = Holders();
  for (Object* holder : holders)
    if (holder) holder->SetActive(false);
  // Counts from vesperSolo, which gives 0. A type outside the six leaves all holders hidden.
  const int index = static_cast<int>(typo) - static_cast<int>(Enums::CharacterType::vesperSolo);
  if (index < 0 || index >= 6) return;
  Object* holder = holders[index];
  if (!holder) return;
  holder->SetActive(true);
  selectedAnim = Animators()[index];
  characterTransform = holder;
  float rootScale = 1;
  if (Animator* a = selectedAnim.get())
    if (Object* parent = a->object()->parent()) rootScale = parent->transform().localScale().x;
  // With speedo 2, a scale of 0.5 and a factor of 0.5 the figure walks 0.5 units per second.
  // OnFrame does not work this out again, so a later change of scale leaves the speed as it is.
  realSpeedo = speedo * rootScale * SpeedFactor(typo);
}

void CharacterCellController::Dance() {
  if (Animator* a = selectedAnim.get()) a->SetTrigger("dance");
}

void CharacterCellController::Wave() {
  if (Animator* a = selectedAnim.get()) a->SetTrigger("wave");
}

void CharacterCellController::Jump() {
  if (Animator* a = selectedAnim.get()) a->SetTrigger("jump");
}

void CharacterCellController::OnFrame() {
  Animator* anim = selectedAnim.get();
  if (!anim || !characterTransform) return;
  if (walkBool) {
    // Actions asked for during a walk are dropped each frame, so they do not start once it stops.
    for (const char* t : kActions) anim->ResetTrigger(t);
    anim->SetBool("walk", true);
    if (Object* walker = anim->object()->parent()) {
      Transform& t = walker->transform();
      // Multiplying by the frame time keeps the speed independent of the frame rate: 0.5 units per
      // second over 0.02 seconds moves 0.01.
      const float step = realSpeedo * Time::deltaTime();
      t.SetLocalPosition(t.localPosition() + Vector3{walkLoc.x, 0, walkLoc.y} * step);
      t.SetLocalEulerAngles({0, walkRot, 0});
    }
  } else {
    anim->SetBool("walk", false);
  }
  // Runs for a standing figure too, since a moving camera alone can put it out of view.
  MoveControl();
}

void CharacterCellController::MoveControl() {
  Object* m = ModelRootOf(characterTransform.get());
  if (!m) return;
  Transform& t = m->transform();
  if (const Camera* camera = Camera::main()) {
    Vector3 v = camera->WorldToViewportPoint(t.position());
    // The whole figure stays in view, not only its centre.
    const Vector3 side = camera->object()->transform().TransformDirection({1, 0, 0});
    // The half width holds at kRootScale, so it is converted to the present world scale: a figure
    // at twice that scale gets twice the width.
    const float width = kHalfWidth / kRootScale * t.lossyScale().x;
    // Projects a point one half width to the camera's right, which turns the width into a share of
    // the view at the figure's depth.
    const float margin = std::fabs(camera->WorldToViewportPoint(t.position() + side * width).x - v.x);
    // With a margin of 0.1 an x of 0.97 becomes 0.9. From 0.5 on, the figure fills the view and
    // the limits would meet or cross, which std::clamp does not allow when crossed, so it is
    // centred.
    v.x = margin < 0.5f ? std::clamp(v.x, margin, 1 - margin) : 0.5f;
    t.SetPosition(camera->ViewportToWorldPoint(v));
  }
  // The ground is the holder's own plane: the page under a figure on a target, the floor of
  // the character container otherwise, wherever the camera stands.
  Vector3 local = t.localPosition();
  // Done after the view limit, because moving the figure in camera space can also change its local
  // height and depth.
  local.y = 0;
  if (local.z < kNearZ) local.z = kNearZ;
  if (local.z > kFarZ) local.z = kFarZ;
  t.SetLocalPosition(local);
}

}  // namespace arbook
