#include "platform/ui/event_system.h"

#include <algorithm>

#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/keyboard_navigation.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"

namespace arbook {

namespace {

EventSystem*& Current() {
  static EventSystem* current = nullptr;
  return current;
}

// Every enabled handler component of obj hears the event; the list is taken first, so a
// handler that adds or removes components does not disturb the walk.
template <class H, class Fn>
void Execute(Object* obj, Fn&& fn) {
  if (!obj || obj->pendingDestroy() || !obj->activeInHierarchy()) return;
  std::vector<Ref<Component>> targets;
  for (auto& c : obj->components())
    if (dynamic_cast<H*>(c.get())) targets.emplace_back(c.get());
  for (auto& r : targets) {
    Component* c = r.get();
    if (!c || !c->isActiveAndEnabled() || c->object()->pendingDestroy()) continue;
    fn(*dynamic_cast<H*>(c));
  }
}

// The cancel of a press: the handlers of an object that went inactive hear it all the same (a
// control must not stay held), as long as their component is enabled and the object lives on.
template <class H, class Fn>
void ExecuteCancel(Object* obj, Fn&& fn) {
  if (!obj || obj->pendingDestroy()) return;
  std::vector<Ref<Component>> targets;
  for (auto& c : obj->components())
    if (dynamic_cast<H*>(c.get())) targets.emplace_back(c.get());
  for (auto& r : targets) {
    Component* c = r.get();
    if (!c || !c->enabled() || c->object()->pendingDestroy()) continue;
    fn(*dynamic_cast<H*>(c));
  }
}

bool Lost(const Ref<Object>& ref) {
  Object* o = ref.get();
  return ref.isSet() && (!o || o->pendingDestroy() || !o->activeInHierarchy());
}

Selectable* NearestSelectable(Object* obj) {
  Object* o = FindEventHandler<Selectable>(obj);
  if (!o) return nullptr;
  for (auto& c : o->components())
    if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->isActiveAndEnabled()) return s;
  return nullptr;
}

struct DrawGroup {
  int order;
  int seq;
  std::vector<Graphic*> graphics;
};

// Walks the active hierarchy in drawing order, filling one group per root canvas and per
// nested canvas that sorts on its own.
void Collect(Object* obj, int group, std::vector<DrawGroup>& groups) {
  if (!obj->activeInHierarchy() || obj->pendingDestroy()) return;
  if (Canvas* c = obj->GetComponent<Canvas>()) {
    if (!c->isActiveAndEnabled()) return;
    if (group < 0 || c->overrideSorting()) {
      groups.push_back({c->sortingOrder(), static_cast<int>(groups.size()), {}});
      group = static_cast<int>(groups.size()) - 1;
    }
  }
  if (group >= 0)
    for (auto& comp : obj->components())
      if (auto* g = dynamic_cast<Graphic*>(comp.get())) groups[group].graphics.push_back(g);
  for (auto& ch : obj->children()) Collect(ch.get(), group, groups);
}

}  // namespace

EventSystem::EventSystem(Engine& engine) : engine_(engine), previous_(Current()) {
  engine_.AddHook(FramePhase::UiEvents, this);
  Current() = this;
}

EventSystem::~EventSystem() {
  engine_.RemoveHook(FramePhase::UiEvents, this);
  if (Current() == this) Current() = previous_;
}

EventSystem* EventSystem::current() { return Current(); }

std::vector<Graphic*> EventSystem::RaycastAll(Vector2 screen) const {
  std::vector<DrawGroup> groups;
  for (Scene* s : engine_.scenes().LoadedScenes())
    for (auto& root : s->roots()) Collect(root.get(), -1, groups);
  std::stable_sort(groups.begin(), groups.end(), [](const DrawGroup& a, const DrawGroup& b) { return a.order < b.order; });
  // What a scroll view's viewport hides is drawn clipped, so it cannot be hit either.
  std::vector<const Object*> viewports;
  for (ScrollRect* scroll : engine_.FindObjectsOfType<ScrollRect>())
    if (RectTransform* vp = scroll->viewport()) viewports.push_back(vp->object());
  auto clippedAway = [&](const Graphic* gr) {
    for (const Object* o = gr->object()->parent(); o; o = o->parent())
      if (std::find(viewports.begin(), viewports.end(), o) != viewports.end() &&
          !RectTransformOf(o)->ScreenRect().Contains(screen))
        return true;
    return false;
  };
  std::vector<Graphic*> hits;
  for (auto& g : groups)
    for (Graphic* gr : g.graphics)
      if (gr->raycastTarget() && gr->isActiveAndEnabled() && gr->RaycastHit(screen) && !clippedAway(gr))
        hits.push_back(gr);
  std::reverse(hits.begin(), hits.end());
  return hits;
}

Graphic* EventSystem::RaycastGraphic(Vector2 screen) const {
  auto hits = RaycastAll(screen);
  return hits.empty() ? nullptr : hits.front();
}

Object* EventSystem::Raycast(Vector2 screen) const {
  Graphic* g = RaycastGraphic(screen);
  return g ? g->object() : nullptr;
}

Object* EventSystem::PressTargetAt(Vector2 screen) const {
  Object* hit = Raycast(screen);
  if (Object* down = FindEventHandler<PointerDownHandler>(hit)) return down;
  return FindEventHandler<PointerClickHandler>(hit);
}

bool EventSystem::IsPointerOverUi() const { return Raycast(engine_.input().pointerPosition()) != nullptr; }

Selectable* EventSystem::selected() const { return selected_.get(); }

void EventSystem::SetSelected(Selectable* s) {
  Selectable* old = selected_.get();
  if (old == s) return;
  selected_ = s;
  if (old) old->OnDeselect();
  // The old control's callback may have moved the selection elsewhere already.
  if (s && selected_.get() == s) s->OnSelect();
}

void EventSystem::ForgetSelected(const Selectable* s) {
  if (selected_.get() == s) selected_.reset();
}

void EventSystem::Run() {
  // A selected control that went inactive or was disabled loses the selection; one that is
  // being destroyed loses it without hearing of it, as its destruction is its last word.
  if (Selectable* s = selected_.get()) {
    if (s->object()->pendingDestroy())
      selected_.reset();
    else if (!s->isActiveAndEnabled())
      SetSelected(nullptr);
  }

  CancelLostPress();

  const Input& in = engine_.input();
  Vector2 pos = in.pointerPosition();
  data_.position = pos;
  data_.delta = in.pointerDelta();
  if (in.pointerWentDown()) ProcessPress(pos);
  if (in.pointerHeld()) ProcessMove(pos);
  if (in.pointerWentUp()) ProcessRelease(pos);
  // A desktop's wheel and Tab keys (keyboard_navigation.h).
  if (in.scrollDelta() != Vector2{}) SendScroll(*this, pos, in.scrollDelta());
  if (in.GetKeyDown(KeyCode::Tab) || in.GetKeyDown(KeyCode::BackTab))
    MoveFieldFocus(*this, nullptr, in.GetKeyDown(KeyCode::BackTab));
}

void EventSystem::ProcessPress(Vector2 pos) {
  data_.pressPosition = pos;
  data_.delta = {};
  data_.dragging = false;
  data_.eligibleForClick = true;
  data_.canceled = false;
  pressHeld_ = true;
  Object* hit = Raycast(pos);
  data_.pointerCurrentRaycast = hit;
  data_.rawPointerPress = hit;

  // Pressing anything but the selected control (or nothing) ends its selection.
  if (Selectable* sel = selected_.get(); sel && sel != NearestSelectable(hit)) SetSelected(nullptr);

  Object* down = FindEventHandler<PointerDownHandler>(hit);
  Object* press = down ? down : FindEventHandler<PointerClickHandler>(hit);
  data_.pointerPress = press;
  data_.pointerDrag = FindEventHandler<DragHandler>(hit);
  if (down) Execute<PointerDownHandler>(down, [&](PointerDownHandler& h) { h.OnPointerDown(data_); });
}

void EventSystem::ProcessMove(Vector2 pos) {
  Object* drag = data_.pointerDrag.get();
  if (!drag) return;
  if (!data_.dragging) {
    Vector2 moved = pos - data_.pressPosition;
    if (moved.magnitude() < dragThreshold) return;
    data_.dragging = true;
    Execute<BeginDragHandler>(drag, [&](BeginDragHandler& h) { h.OnBeginDrag(data_); });
    // A drag taken by another object (a list scrolled from one of its buttons) cancels the
    // press: the pressed object hears the pointer go up and gets no click.
    if (Object* press = data_.pointerPress.get(); press && press != drag) {
      Execute<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(data_); });
      data_.eligibleForClick = false;
      data_.pointerPress.reset();
    }
  }
  drag = data_.pointerDrag.get();
  if (drag && !(data_.delta == Vector2{})) Execute<DragHandler>(drag, [&](DragHandler& h) { h.OnDrag(data_); });
}

void EventSystem::ProcessRelease(Vector2 pos) {
  Object* hit = Raycast(pos);
  data_.pointerCurrentRaycast = hit;
  Object* press = data_.pointerPress.get();
  if (press) Execute<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(data_); });
  press = data_.pointerPress.get();
  if (press && data_.eligibleForClick && press == FindEventHandler<PointerClickHandler>(hit))
    Execute<PointerClickHandler>(press, [&](PointerClickHandler& h) { h.OnPointerClick(data_); });
  if (data_.dragging)
    if (Object* drag = data_.pointerDrag.get())
      Execute<EndDragHandler>(drag, [&](EndDragHandler& h) { h.OnEndDrag(data_); });
  EndPress();
}

void EventSystem::EndPress() {
  data_.pointerPress.reset();
  data_.rawPointerPress.reset();
  data_.pointerDrag.reset();
  data_.dragging = false;
  data_.eligibleForClick = false;
  pressHeld_ = false;
}

void EventSystem::CancelLostPress() {
  if (!pressHeld_ || (!Lost(data_.pointerPress) && !Lost(data_.pointerDrag))) return;
  data_.eligibleForClick = false;
  data_.canceled = true;
  if (Object* press = data_.pointerPress.get())
    ExecuteCancel<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(data_); });
  if (data_.dragging)
    if (Object* drag = data_.pointerDrag.get())
      ExecuteCancel<EndDragHandler>(drag, [&](EndDragHandler& h) { h.OnEndDrag(data_); });
  EndPress();
  data_.canceled = false;
}

}  // namespace arbook
