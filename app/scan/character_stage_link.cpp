#include "scan/character_stage_link.h"

#include <string>

#include "platform/engine/diagnostics.h"
#include "platform/engine/object.h"

namespace arbook {

namespace {
CharacterStageLink defaultLink;
CharacterStageLink* installed = nullptr;
}  // namespace

Object* CharacterStageLink::Open(Enums::CharacterType type, Object* spawnLoc) {
  Diagnostics::Report("character stage: open type " + std::to_string(static_cast<int>(type)) +
                      (spawnLoc ? " on " + spawnLoc->name : std::string(" from the list")) + " (no stage yet)");
  return nullptr;
}

void CharacterStageLink::Rescanned(Object& stage, Object* target) {
  Diagnostics::Report("character stage: " + stage.name + " rescanned" + (target ? " on " + target->name : ""));
}

void CharacterStageLink::Relocate(Object& stage) { Diagnostics::Report("character stage: " + stage.name + " relocate"); }

bool CharacterStageLink::IsStage(const Object& obj) const { return obj.name == "CharacterUI"; }

CharacterStageLink& CharacterStageLink::Current() { return installed ? *installed : defaultLink; }

void CharacterStageLink::Install(CharacterStageLink* link) { installed = link; }

Object* OpenCharacterStage(Enums::CharacterType type, Object* spawnLoc) {
  return CharacterStageLink::Current().Open(type, spawnLoc);
}

}  // namespace arbook
