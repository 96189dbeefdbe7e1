/*
 * Builds one character stage, drives it each frame and takes its figure away at the end.
 * OnFirstFrame creates the figure instance, wires the buttons and then sets up a cover, a
 * two-character page or a single figure according to typo. From then on OnFrame passes the
 * joystick's state to the instance through cont, while the action buttons call the instance and
 * start a sound. Relocate and Rescanned move the object returned by Character() between its target
 * and the container. A cover gives up cont and keeps just destObj, so code using cont checks it
 * first.
 */
#include "characters/character_controller.h"

#include <cmath>

#include "content/asset_manager.h"
#include "core/data.h"
#include "platform/engine/engine.h"
#include "platform/engine/transform.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/canvas.h"
#include "scan/ar/trackable_event_handler.h"

namespace arbook {

namespace {

constexpr float kDegreesPerRadian = 57.29577951308232f;

// The registry's clips, or none while there is no registry (a stage built on its own).
AudioClipPtr Clip(const AudioClipPtr& (*accessor)()) { return Data::data() ? accessor() : nullptr; }

}  // namespace

void CharacterController::OnCreate() { source = object()->GetComponent<AudioSource>(); }

void CharacterController::OnFirstFrame() {
  Object* container = Data::data() ? Data::characterContainer() : nullptr;
  Object* parent = spawnLoc ? spawnLoc.get() : container;
  Object* instance = nullptr;
  if (Data::data()) instance = Instantiate(Data::characterCell().name, parent);
  CharacterCellController* cell = instance ? instance->GetComponent<CharacterCellController>() : nullptr;
  cont = cell;
  // Without a target the figure hangs in the character container, so it is handed to that
  // container's gesture handler; a figure on a target is not.
  if (cell && !spawnLoc) cell->TransApply();
  if (cell) {
    cell->GetAnimators();
    cell->speedo = moveSpeed;
  }

  // Hidden before the switch on typo, because ChoiceButtons shows it again for the three page
  // types.
  if (Object* c = characterCell.get()) c->SetActive(false);
  // The listeners hold a Ref instead of a bare pointer, so a click that arrives after the stage is
  // gone does nothing.
  Ref<CharacterController> self = this;
  auto wire = [&](const Ref<Button>& button, void (CharacterController::*action)()) {
    if (Button* b = button.get())
      b->onClick.AddListener([self, action] {
        if (CharacterController* stage = self.get()) (stage->*action)();
      });
  };
  wire(closeBtn, &CharacterController::Close);
  wire(danceBtn, &CharacterController::DanceAction);
  wire(waveBtn, &CharacterController::WaveAction);
  wire(jumpBtn, &CharacterController::JumpAction);

  using CT = Enums::CharacterType;
  switch (typo) {
    case CT::cover:
      if (Object* m = moveCell.get()) m->SetActive(false);
      if (Object* a = actionCell.get()) a->SetActive(false);
      if (cell) cell->CoverActions();
      PlaySound(Clip(&Data::titleScanSound), true);
      // The six figures stay and keep dancing; nothing of the instance's own behaviour runs.
      if (cell) {
        // Stored before the controller is destroyed: once cont is empty, Character() falls back to
        // destObj, and Relocate, Rescanned and OnDestroy still find the figures.
        destObj = cell->object();
        // The line-up is sized for a printed cover; from the list it stands far off in the
        // character container, so it is drawn larger there and tipped toward the viewer, as
        // a cover on a table is seen, so that the back row shows above the front row.
        if (!spawnLoc) {
          destObj->transform().SetLocalScale(Vector3::one() * kListLineUpScale);
          destObj->transform().SetLocalEulerAngles({kListLineUpTilt, 0, 0});
        }
        Destroy(cell);
        cont.reset();
      }
      break;
    case CT::ptPage:
      ChoiceButtons(pellaSpr, CT::pellaSolo, tobbinSpr, CT::tobbinSolo);
      break;
    case CT::vrPage:
      ChoiceButtons(vesperSpr, CT::vesperSolo, ruskSpr, CT::ruskSolo);
      break;
    case CT::mdPage:
      ChoiceButtons(mossSpr, CT::mossSolo, dumdumSpr, CT::dumdumSolo);
      break;
    default:
      if (cell) cell->ModelSetting(typo);
      break;
  }

  if (Canvas* canvas = object()->GetComponentInParent<Canvas>())
    if (RectTransform* rect = RectTransformOf(canvas->object())) {
      canWidth = rect->rect().width;
      canHeight = rect->rect().height;
    }
}

void CharacterController::ChoiceButtons(const SpritePtr& first, Enums::CharacterType firstType,
                                        const SpritePtr& second, Enums::CharacterType secondType) {
  if (Object* c = characterCell.get()) c->SetActive(true);
  Ref<CharacterController> self = this;
  auto choose = [&](const Ref<Button>& button, const SpritePtr& portrait, Enums::CharacterType type) {
    Button* b = button.get();
    if (!b) return;
    if (Image* image = b->object()->GetComponent<Image>()) image->SetSprite(portrait);
    b->onClick.AddListener([self, type] {
      if (CharacterController* stage = self.get())
        if (CharacterCellController* cell = stage->cont.get()) cell->ModelSetting(type);
    });
  };
  choose(char1Btn, first, firstType);
  choose(char2Btn, second, secondType);
  // The first character is shown at once, so the page has a figure before either portrait is
  // pressed.
  if (CharacterCellController* cell = cont.get()) cell->ModelSetting(firstType);
}

// The old sound stops in every case; a null clip leaves the source silent with no clip set.
void CharacterController::PlaySound(const AudioClipPtr& clip, bool loop) {
  AudioSource* s = source.get();
  if (!s) return;
  s->Stop();
  s->SetClip(clip);
  s->loop = loop;
  if (clip) s->Play();
}

void CharacterController::DanceAction() {
  if (CharacterCellController* cell = cont.get()) cell->Dance();
  PlaySound(Clip(&Data::danceSound), true);
}

void CharacterController::WaveAction() {
  if (CharacterCellController* cell = cont.get()) cell->Wave();
  PlaySound(Clip(&Data::waveSound), false);
}

void CharacterController::JumpAction() {
  if (CharacterCellController* cell = cont.get()) cell->Jump();
  PlaySound(Clip(&Data::jumpSound), false);
}

void CharacterController::Close() { Destroy(object()); }

Object* CharacterController::Character() const {
  if (CharacterCellController* cell = cont.get()) return cell->object();
  return destObj.get();
}

void CharacterController::OnFrame() {
  // The stage has no back-key rule of its own: the back key closes it as its close button does.
  if (Engine::Current()->input().GetKeyDown(KeyCode::Back)) {
    // Returns straight after closing, so the joystick is not evaluated for a stage that is on its
    // way out.
    Close();
    return;
  }
  Joystick();
}

void CharacterController::Joystick() {
  CharacterCellController* cell = cont.get();
  // Written on frames without a press too, before the early return below; otherwise the figure
  // would go on walking after the release.
  if (cell) cell->walkBool = moveDown;
  if (!moveDown) {
    if (RectTransform* knob = btnRect.get()) knob->SetAnchoredPosition({0, 0});
    return;
  }
  // Walking ends whatever sound is playing, a looping dance tune included, and clears the clip and
  // the loop flag.
  if (AudioSource* s = source.get(); s && s->isPlaying()) {
    s->Stop();
    s->SetClip(nullptr);
    s->loop = false;
  }
  const Vector2 pointer = Engine::Current()->input().pointerPosition();
  Vector2 fraction;
  if (const Camera* camera = Camera::main()) {
    const Vector3 v = camera->ScreenToViewportPoint({pointer.x, pointer.y, 0});
    fraction = {v.x, v.y};
  } else {
    // Without a camera the view is the canvas itself.
    fraction = {canWidth > 0 ? pointer.x / canWidth : 0, canHeight > 0 ? pointer.y / canHeight : 0};
  }
  // The pointer is brought into canvas units, measured from the lower-left corner like the base's
  // anchored position, so the two can be subtracted. On a canvas 1080 wide, a pointer halfway
  // across gives x = 540.
  const Vector2 p{fraction.x * canWidth, fraction.y * canHeight};
  const Vector2 base = backRect ? backRect->anchoredPosition() : Vector2{};
  const Vector2 d = p - base;
  // The direction has length 1 however far the knob is pulled; the distance matters just for
  // drawing the knob. With maxDistance 100, a pull of (300, 400) has length 500, gives n = (0.6,
  // 0.8) and puts the knob at (60, 80). A pull of (30, 40) gives the same n, but the knob stays at
  // (30, 40).
  Vector2 n = maxDistance > 0 ? (d / maxDistance).normalized() : d.normalized();
  if (RectTransform* knob = btnRect.get()) knob->SetAnchoredPosition(d.magnitude() > maxDistance ? n * maxDistance : d);
  float angle = Vector2::SignedAngle(n, {0, 1});
  // On a target, the target's own turn about the vertical axis is taken out of both the direction
  // and the angle, since both apply inside that parent. With the target turned by 90 degrees, an
  // angle of 0 becomes -90.
  if (cell)
    if (Object* parent = cell->object()->parent(); parent && parent->GetComponent<TrackableEventHandler>()) {
      const float y = parent->transform().localEulerAngles().y;
      const Vector3 turned = Quaternion::Euler(0, -y, 0) * Vector3{n.x, 0, n.y};
      n = {turned.x, turned.z};
      angle -= y;
    }
  walkDir_ = n;
  walkAngle_ = angle;
  if (cell) {
    cell->walkLoc = n;
    cell->walkRot = angle;
  }
}

void CharacterController::Relocate() {
  if (!Character()) return;
  // A glide still under way is stopped first, so two routines never write the same transform.
  if (repositionCor) StopRoutine(repositionCor);
  repositionCor = StartRoutine(RelocateChar());
}

Routine CharacterController::RelocateChar() {
  Ref<Object> character = Character();
  Object* container = Data::data() ? Data::characterContainer() : nullptr;
  if (!character || !container) co_return;
  character->SetParent(container, true);
  // The lost target had switched its content off.
  for (Renderer* r : character->GetComponentsInChildren<MeshRenderer>(true)) r->SetEnabled(true);
  const Quaternion r0 = character->transform().localRotation();
  float e = 0;
  while (e < relocateSec) {
    // The figure can be destroyed between two frames, so the handle is looked up again on each
    // pass.
    Object* c = character.get();
    if (!c) co_return;
    e += Time::deltaTime();
    const float f = relocateSec > 0 ? e / relocateSec : 1;
    Transform& t = c->transform();
    // Position and scale start from their current values with a growing f, so the remaining
    // distance shrinks faster than linearly: with relocateSec 1 and steps of 0.25 s, 0.75 of it is
    // left after the first step and 0.375 after the second. The rotation starts from the fixed r0
    // and so turns evenly.
    t.SetLocalPosition(Vector3::Lerp(t.localPosition(), {0, 0, 0}, f));
    t.SetLocalScale(Vector3::Lerp(t.localScale(), {1, 1, 1}, f));
    t.SetLocalRotation(Quaternion::Lerp(r0, Quaternion{}, f));
    co_await NextFrame();
  }
  // Sets the exact end pose. When relocateSec is 0 the loop is skipped and the figure jumps here
  // at once.
  if (Object* c = character.get()) {
    c->transform().SetLocalPosition({0, 0, 0});
    c->transform().SetLocalScale({1, 1, 1});
    c->transform().SetLocalRotation({});
  }
  repositionCor = {};
}

void CharacterController::Rescanned(Object* loc) {
  // The glide must end first, or its next step would write over the pose set below.
  if (repositionCor) {
    StopRoutine(repositionCor);
    repositionCor = {};
  }
  Object* character = Character();
  if (!character || !loc) return;
  character->SetParent(loc, false);
  character->transform().SetLocalPosition({0, 0, 0});
  character->transform().SetLocalScale({1, 1, 1});
  character->transform().SetLocalRotation({});
}

void CharacterController::OnDestroy() {
  AssetManager::ActivateTracker(true);
  // The figure hangs under the target or the container, not under the stage, so it has to be
  // destroyed explicitly.
  if (Object* character = Character()) Destroy(character);
}

}  // namespace arbook
