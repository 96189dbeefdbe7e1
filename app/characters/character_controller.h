#pragma once
// CharacterController: the character stage, the root component of the "CharacterUI" template.
// It shows the book's characters as animated 3D figures with a close button, Dance, Wave and
// Jump with their sounds, a choice between the two characters of a page and a joystick for
// walking; when its target is lost the figure glides into the character container and when the
// target is seen again it returns onto it. A cover shows all six dancing to the title music.
//
// How the scan screen opens a stage (the one entry point; nothing else needs setting):
//
//   Object* ui = Instantiate(Data::characterUI().name, Data::canvasContainer()->object());
//   auto* stage = ui->GetComponent<CharacterController>();
//   stage->typo = Enums::CharacterType::vrPage;  // cover (0) unless set
//   stage->spawnLoc = targetObject;             // the recognised target; leave none from a list
//
// both before the stage's first frame (the frame after Instantiate). Later, when the target
// that made the stage is lost, the scan screen calls Relocate() (never for a cover, which it
// destroys instead); when that target is recognised again, Rescanned(target). Destroying the
// stage's object (close button, screen switch) starts the AR tracker and removes the figure.
#include <string>

#include "characters/character_cell_controller.h"
#include "core/enums.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/media/audio_source.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite.h"

namespace arbook {

class CharacterController : public Component {
 public:
  const char* Kind() const override { return "CharacterController"; }

  // The scale of a cover's line-up in the character container, where it stands some metres
  // off rather than on a printed cover half a metre away.
  static constexpr float kListLineUpScale = 1.4f;
  static constexpr float kListLineUpTilt = -35.0f;

  // ---- set by the scan screen before the first frame ----
  Ref<Object> spawnLoc;
  Enums::CharacterType typo = Enums::CharacterType::cover;

  // ---- the stage's own state ----
  Ref<CharacterCellController> cont;
  float canWidth = 0, canHeight = 0;
  // The joystick is pressed (written by its MoveSignalSender).
  bool moveDown = false;

  // ---- from the template ----
  float maxDistance = 100;
  float moveSpeed = 1;
  float relocateSec = 1;
  Ref<RectTransform> btnRect;   // the knob
  Ref<RectTransform> backRect;  // the base, anchored at the canvas's lower-left corner
  Ref<Object> moveCell, actionCell, characterCell;
  Ref<Button> closeBtn, danceBtn, waveBtn, jumpBtn, char1Btn, char2Btn;
  SpritePtr vesperSpr, tobbinSpr, mossSpr, ruskSpr, dumdumSpr, pellaSpr;

  // For a cover: the instance's object once its controller is gone.
  Ref<Object> destObj;
  Ref<AudioSource> source;
  RoutineHandle repositionCor{};

  // The target is lost: glide the figure into the character container.
  void Relocate();
  // The glide, resumed once per frame.
  Routine RelocateChar();
  // The target is seen again: put the figure back onto it.
  void Rescanned(Object* loc);

  void DanceAction();
  void WaveAction();
  void JumpAction();
  void Close();

  // The character's scene object: the instance's, or destObj for a cover.
  Object* Character() const;
  // The joystick's walk direction and angle of this frame (after the target's turn).
  Vector2 walkDirection() const { return walkDir_; }
  float walkAngle() const { return walkAngle_; }

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDestroy() override;

 private:
  void PlaySound(const AudioClipPtr& clip, bool loop);
  void ChoiceButtons(const SpritePtr& first, Enums::CharacterType firstType, const SpritePtr& second,
                     Enums::CharacterType secondType);
  void Joystick();
  Vector2 walkDir_{};
  float walkAngle_ = 0;
};

}  // namespace arbook
