/*
 * Routes a wheel turn to the scroll handlers under the pointer and moves the focus between input
 * fields. SendScroll raycasts, finds the object that handles scrolling and calls its active
 * handlers in turn. MoveFieldFocus gathers usable fields from the selected field's panel, the
 * given root or the whole screen, sorts them by screen position and activates the neighbour,
 * wrapping at the ends.
 */
#include "platform/ui/keyboard_navigation.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/ui/event_system.h"
#include "platform/ui/input_field.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/rect_transform.h"

namespace arbook {

namespace {

// Accepts null, so the result of a failed cast can be passed straight in.
bool Usable(const InputField* f) {
  return f && f->isActiveAndEnabled() && !f->object()->pendingDestroy() && f->IsInteractable();
}

std::vector<InputField*> FieldsUnder(Object* root) {
  std::vector<InputField*> out;
  for (InputField* f : root->GetComponentsInChildren<InputField>(false))
    if (Usable(f)) out.push_back(f);
  return out;
}

std::vector<InputField*> FieldsOnScreen() {
  std::vector<InputField*> out;
  if (Engine* engine = Engine::Current())
    for (InputField* f : engine->FindObjectsOfType<InputField>(false))
      if (Usable(f)) out.push_back(f);
  return out;
}

Vector2 ScreenCentre(InputField* f) {
  RectTransform* rt = f->object()->GetComponent<RectTransform>();
  return rt ? rt->ScreenRect().center() : Vector2{};
}

void ReadingOrder(std::vector<InputField*>& fields) {
  // Each centre is computed once here, so the sort compares stored points instead of working out
  // rectangles again in each comparison.
  std::vector<std::pair<Vector2, InputField*>> keyed;
  for (InputField* f : fields) keyed.emplace_back(ScreenCentre(f), f);
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    // Rows a few pixels apart are one row.
    if (std::abs(a.first.y - b.first.y) > 4) return a.first.y > b.first.y;
    return a.first.x < b.first.x;
  });
  for (std::size_t i = 0; i < fields.size(); ++i) fields[i] = keyed[i].second;
}

}  // namespace

bool SendScroll(EventSystem& events, Vector2 screen, Vector2 notches) {
  Object* target = FindEventHandler<ScrollHandler>(events.Raycast(screen));
  if (!target) return false;
  PointerEventData data;
  data.position = screen;
  data.scrollDelta = notches;
  data.pointerCurrentRaycast = events.Raycast(screen);
  // Handlers are collected as handles before the first call, because OnScroll may change the
  // component list or destroy a later handler. Each one is checked again just before its turn.
  std::vector<Ref<Component>> handlers;
  for (auto& c : target->components())
    if (dynamic_cast<ScrollHandler*>(c.get())) handlers.emplace_back(c.get());
  bool heard = false;
  for (Ref<Component>& r : handlers) {
    Component* c = r.get();
    if (!c || !c->isActiveAndEnabled() || c->object()->pendingDestroy()) continue;
    dynamic_cast<ScrollHandler*>(c)->OnScroll(data);
    heard = true;
  }
  return heard;
}

// The root matters only when no usable field is selected; otherwise the search climbs from the
// selected field and ignores it.
InputField* MoveFieldFocus(EventSystem& events, Object* root, bool backward) {
  InputField* current = dynamic_cast<InputField*>(events.selected());
  if (!Usable(current)) current = nullptr;
  std::vector<InputField*> fields;
  if (current) {
    // The panel: the nearest ancestor holding another field besides this one.
    for (Object* o = current->object()->parent(); o && fields.size() < 2; o = o->parent()) fields = FieldsUnder(o);
    // No ancestor holds a second field, so the step lands on the current one, which is returned
    // without being activated again.
    if (fields.size() < 2) fields = {current};
  } else {
    fields = root ? FieldsUnder(root) : FieldsOnScreen();
  }
  if (fields.empty()) return nullptr;
  ReadingOrder(fields);
  const auto n = static_cast<long>(fields.size());
  long at = backward ? n - 1 : 0;
  if (current) {
    const long i = std::find(fields.begin(), fields.end(), current) - fields.begin();
    // The remainder keeps the sign of its left side, hence the added n. Going back from the first
    // of 3 fields: -1 % 3 is -1, plus 3 is 2, the last field.
    at = ((backward ? i - 1 : i + 1) % n + n) % n;
  }
  InputField* next = fields[static_cast<std::size_t>(at)];
  if (next != current) next->ActivateInputField();
  return next;
}

}  // namespace arbook
