// The two-finger gesture of the colouring screen: the picture rides on a temporary "resizer"
// whose centre is the pinch midpoint, so the picture scales around the fingers.
#include <algorithm>
#include <cmath>

#include "coloring/coloring_controller.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"

namespace arbook {

namespace {

float WorldScale(const Object* obj) {
  float s = 1;
  for (const Object* o = obj; o; o = o->parent()) s *= o->transform().localScale().x;
  return s;
}

// Moves obj under newParent keeping its place and size on screen (UI rectangles are placed by
// anchors, so the engine's own world-position flag does not apply to them).
void ReparentKeepingScreen(Object* obj, Object* newParent) {
  const Vector3 world = obj->transform().position();
  const float scale = WorldScale(obj);
  obj->SetParent(newParent);
  const float parentScale = WorldScale(newParent);
  const float local = parentScale != 0 ? scale / parentScale : scale;
  obj->transform().SetLocalScale({local, local, local});
  obj->transform().SetPosition(world);
}

float Distance(Vector2 a, Vector2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

void ColoringController::BeginResizer(Object& picture, Vector2 centre) {
  Object* resizer = Engine::Current()->CreateObject("resizer", picture.parent());
  auto* rt = resizer->AddComponent<RectTransform>();
  rt->offsetMin = rt->offsetMax = {0, 0};
  resizer->transform().SetLocalScale(picture.transform().localScale());
  resizer->SetSiblingIndex(imgIndex);
  if (RectTransform* back = RectTransformOf(backWhite)) {
    const Vector2 local = back->ScreenToLocalPoint(centre);
    resizer->transform().SetPosition(back->object()->transform().TransformPoint({local.x, local.y, 0}));
  }
  ReparentKeepingScreen(&picture, resizer);
  scaleObject = resizer;
}

// The desktop's wheel over the picture: one notch is as much zoom as a 40 px pinch, about
// the pointer, within the same limits; each turn ends like a released pinch.
void ColoringController::WheelZoom(float notches) {
  if ((optionCell && optionCell->activeSelf()) || (pickerCell && pickerCell->activeSelf())) return;
  Object* picture = imgBase ? imgBase->object() : nullptr;
  EventSystem* events = EventSystem::current();
  if (!picture || !picture->parent() || !events || !(editingCell && editingCell->activeSelf())) return;
  const Vector2 at = Engine::Current()->input().pointerPosition();
  Object* hit = events->Raycast(at);
  while (hit && hit != picture) hit = hit->parent();
  if (!hit) return;
  BeginResizer(*picture, at);
  Object* resizer = scaleObject.get();
  const float s = std::clamp(resizer->transform().localScale().x + kWheelZoomStep * notches, scaleMin, scaleMax);
  resizer->transform().SetLocalScale({s, s, 1});
  EndGesture();
}

void ColoringController::ZoomFrame() {
  const Input& input = Engine::Current()->input();
  if (input.touchCount() != 2) {
    if (scaleObject) EndGesture();
    if (input.scrollDelta().y != 0) WheelZoom(input.scrollDelta().y);
    return;
  }
  if ((optionCell && optionCell->activeSelf()) || (pickerCell && pickerCell->activeSelf())) return;
  Object* picture = imgBase ? imgBase->object() : nullptr;
  if (!picture || !picture->parent()) return;

  const Touch& t0 = input.GetTouch(0);
  const Touch& t1 = input.GetTouch(1);
  if (!scaleObject) BeginResizer(*picture, (t0.position + t1.position) * 0.5f);

  Object* resizer = scaleObject.get();
  RectTransform* rt = RectTransformOf(resizer);
  const Vector2 prev0 = t0.position - t0.deltaPosition, prev1 = t1.position - t1.deltaPosition;
  const Vector2 midNow = (t0.position + t1.position) * 0.5f, midPrev = (prev0 + prev1) * 0.5f;
  const float delta = Distance(t0.position, t1.position) - Distance(prev0, prev1);
  float s = resizer->transform().localScale().x;
  if (delta < -5) {
    s = std::max(s + 0.0025f * delta, scaleMin);
  } else if (delta > 5) {
    s = std::min(s + 0.0025f * delta, scaleMax);
  } else if (rt) {
    const Vector2 move = midNow - midPrev;
    rt->offsetMin = rt->offsetMin + move;
    rt->offsetMax = rt->offsetMax + move;
  }
  resizer->transform().SetLocalScale({s, s, 1});
}

void ColoringController::EndGesture() {
  Object* resizer = scaleObject.get();
  Object* picture = imgBase ? imgBase->object() : nullptr;
  if (!resizer || !picture) return;
  const Vector2 screen = ScreenSize();
  const int sw = static_cast<int>(screen.x), sh = static_cast<int>(screen.y);
  // The picture's centre stays on the screen; a picture shrunk well below the screen width
  // goes back to the middle.
  Vector3 pos = picture->transform().position();
  pos.x = std::clamp(pos.x, 0.0f, static_cast<float>(sw));
  pos.y = std::clamp(pos.y, 0.0f, static_cast<float>(sh));
  pos.z = 1;
  if (resizer->transform().localScale().x < 0.75f)
    pos = {static_cast<float>(sw / 2), static_cast<float>(sh / 2 + sh / 14), 1};
  picture->transform().SetPosition(pos);
  ReparentKeepingScreen(picture, resizer->parent());
  picture->SetSiblingIndex(imgIndex);
  Destroy(resizer);
  scaleObject = nullptr;
}

}  // namespace arbook
