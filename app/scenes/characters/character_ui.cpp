/*
 * Builds the character stage's widget tree in code, and stores the widgets and sprites the
 * CharacterController works with in its fields. The root comes first because everything else hangs
 * under it, and the caller owns the finished tree.
 */
#include "scenes/characters/character_ui.h"

#include "characters/character_controller.h"
#include "characters/move_signal_sender.h"
#include "platform/media/audio_source.h"
#include "scenes/widget_kit.h"

namespace arbook {

using namespace widget_kit;

std::unique_ptr<Object> BuildCharacterUI() {
  auto root = Root("CharacterUI");
  root->AddComponent<AudioSource>();
  auto* stage = root->AddComponent<CharacterController>();
  stage->maxDistance = 100;
  stage->moveSpeed = 0.6f;
  stage->relocateSec = 1;

  stage->closeBtn = AddButton(Box(root.get(), "closeBtn", {0, 1}, {110, -110}, {140, 140}), Picture("popupClose"));

  // Both anchors are the same point, so the offsets alone set the size: 500 by 240, starting 90
  // below the top edge.
  Object* choice = Area(root.get(), "characterCell", {0.5f, 1}, {0.5f, 1}, {-250, -330}, {250, -90});
  stage->characterCell = choice;
  // Shown by a page stage once its buttons wear their portraits, never as blank squares.
  choice->SetActive(false);
  stage->char1Btn = AddButton(Box(choice, "char1Btn", {0.5f, 0.5f}, {-120, 0}, {200, 200}), nullptr);
  stage->char2Btn = AddButton(Box(choice, "char2Btn", {0.5f, 0.5f}, {120, 0}, {200, 200}), nullptr);

  // The column is 620 tall; buttons 180 high at 110, 310 and 510 leave gaps of 20.
  Object* actions = Area(root.get(), "actionCell", {1, 0}, {1, 0}, {-230, 80}, {-40, 700});
  stage->actionCell = actions;
  stage->danceBtn = AddButton(Box(actions, "danceBtn", {0.5f, 0}, {0, 510}, {180, 180}), Picture("danceButton"));
  stage->waveBtn = AddButton(Box(actions, "waveBtn", {0.5f, 0}, {0, 310}, {180, 180}), Picture("waveButton"));
  stage->jumpBtn = AddButton(Box(actions, "jumpBtn", {0.5f, 0}, {0, 110}, {180, 180}), Picture("jumpButton"));

  // The panel fills the stage so that the base's anchored position counts from the canvas's
  // lower-left corner; only the base takes presses.
  Object* move = Fill(root.get(), "moveCell");
  stage->moveCell = move;
  Object* base = Box(move, "backRect", {0, 0}, {240, 300}, {300, 300});
  AddImage(base, Picture("joyBase"));
  base->AddComponent<MoveSignalSender>();
  stage->backRect = RectTransformOf(base);
  // As a child of the base, the knob rests at the base's centre; it ignores raycasts so that a
  // press on it reaches the base's MoveSignalSender.
  Object* knob = Box(base, "btnRect", {0.5f, 0.5f}, {0, 0}, {140, 140});
  AddImage(knob, Picture("joyKnob"))->SetRaycastTarget(false);
  stage->btnRect = RectTransformOf(knob);

  // The first entry spells out std::pair so that the list's element type can be deduced; the other
  // entries follow it.
  for (auto [slot, name] : {std::pair{&stage->vesperSpr, "vesperSpr"}, {&stage->tobbinSpr, "tobbinSpr"},
                            {&stage->mossSpr, "mossSpr"}, {&stage->ruskSpr, "ruskSpr"},
                            {&stage->dumdumSpr, "dumdumSpr"}, {&stage->pellaSpr, "pellaSpr"}})
    *slot = Picture(name);
  return root;
}

}  // namespace arbook
