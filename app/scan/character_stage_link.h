#pragma once
// The character stage as the scan screen reaches it. The scan screen opens a stage for a cover
// or a character target or a character chosen from the list, asks it again when the same target
// is recognised anew, and sends its figures away when the target is lost. The default link
// builds the "CharacterUI" template's CharacterController; tests install a double.
#include "core/enums.h"

namespace arbook {

class Object;

class CharacterStageLink {
 public:
  virtual ~CharacterStageLink() = default;
  // Places a stage showing `type` into the canvas container, its figures on `spawnLoc` (null
  // for a character chosen from the list); the stage's object, or null when none was opened.
  virtual Object* Open(Enums::CharacterType type, Object* spawnLoc);
  // The stage's target was recognised again.
  virtual void Rescanned(Object& stage, Object* target);
  // The stage's target was lost: its figure leaves the target.
  virtual void Relocate(Object& stage);
  // Whether a child of the canvas container is a character stage.
  virtual bool IsStage(const Object& obj) const;

  // The link in use; the default one when none is installed.
  static CharacterStageLink& Current();
  // Installs a link (null puts the default back); the caller keeps it alive while installed.
  static void Install(CharacterStageLink* link);
};

// Opens the character stage for `type` through the current link.
Object* OpenCharacterStage(Enums::CharacterType type, Object* spawnLoc);

}  // namespace arbook
