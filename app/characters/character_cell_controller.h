#pragma once
// CharacterCellController: one character instance (the "CharacterCell" template). It holds
// all six figures, each under its holder (holder -> model root -> animated model with its
// Animator), shows one of them or, on a cover, all six, plays the actions, walks the shown
// figure where the stage's joystick points and keeps it in the camera's view and within a
// depth band.
#include <array>

#include "core/enums.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/render/animator.h"

namespace arbook {

class CharacterCellController : public Component {
 public:
  const char* Kind() const override { return "CharacterCellController"; }

  // The rest pose every ModelSetting starts from.
  static constexpr float kRootScale = 0.875f;
  // Where a walking figure stays: on its holder's ground plane (the page it was placed on,
  // or the character container's floor), and within a depth band in its holder.
  static constexpr float kNearZ = -0.9f;
  static constexpr float kFarZ = 2.0f;
  // Half the width of the widest figure in its holder's units at kRootScale (arms and ears
  // included): how far its centre keeps from the sides of the view.
  static constexpr float kHalfWidth = 0.33f;

  // ---- fields, in order ----
  Ref<Object> vesperCell, tobbinCell, mossCell, ruskCell, dumdumCell, pellaCell;
  bool walkBool = false;
  // Direction of length 1 in the plane of the walking object's parent (x along its x axis,
  // y along its z axis).
  Vector2 walkLoc{};
  // Facing angle about the vertical axis, degrees.
  float walkRot = 0;
  float speedo = 0;
  float realSpeedo = 0;
  Ref<Animator> selectedAnim;
  Ref<Animator> vesperAnim, tobbinAnim, mossAnim, ruskAnim, dumdumAnim, pellaAnim;
  Ref<Object> characterTransform;

  void GetAnimators();
  // Makes this instance the one the character container's gesture handler turns and scales.
  void TransApply();
  void CoverActions();
  // Shows the figure of a solo type; any other value leaves all six hidden.
  void ModelSetting(Enums::CharacterType typo);
  void ResetPos();
  void Dance();
  void Wave();
  void Jump();
  // Keeps the shown figure inside the view sideways, on the ground and within the depth band.
  void MoveControl();

  // The six holders and their controllers in the order vesper, tobbin, moss, rusk, dumdum,
  // pella (the solo types' order).
  std::array<Object*, 6> Holders() const;
  std::array<Animator*, 6> Animators() const;
  // The walking-speed factor of a solo type (0 for any other value).
  static float SpeedFactor(Enums::CharacterType typo);

 protected:
  void OnFrame() override;
};

}  // namespace arbook
