/*
 * Drives the frame loop on one clock, time_ and frame_, which decides when anything deferred may
 * run. A component enters pendingStart_ when its object first becomes active, moves to both
 * per-frame lists in RunFirstFrames, and leaves them as a null slot that FlushDestroyed later
 * compacts. Destroy only marks and queues handle ids, so raw pointers held by a running phase last
 * until the flush. Routines live in routines_ under an id; the waiting lists hold only ids, and
 * Resume is the one place that runs or frees them.
 */
#include "platform/engine/engine.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <unordered_map>

#include "platform/engine/diagnostics.h"
#include "platform/engine/transform_placement.h"
#include "platform/engine/routine_state.h"
#include "platform/engine/templates.h"

namespace arbook {

Engine* Engine::current_ = nullptr;

namespace {

// No exception from app code reaches the frame loop: the failing callback ends, the frame
// goes on.
template <class F>
void Guarded(const char* what, F&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    Diagnostics::Report(std::string(what) + " failed: " + e.what());
  } catch (...) {
    Diagnostics::Report(std::string(what) + " failed");
  }
}

}  // namespace

Engine::Engine() : wantedAt_(std::numeric_limits<double>::infinity()), templates_(std::make_unique<Templates>()) {
  current_ = this;
  scenes_.LoadScene("Untitled");  // the scene that exists before any load
  // Makes the load above take effect now instead of at the end of the first Step: CreateObject and
  // Instantiate use activeScene() without a null check.
  scenes_.Advance();
}

Engine::~Engine() {
  // OnDestroy hooks run during this teardown and may use the shorthands that go through Current().
  current_ = this;
  FlushDestroyed();
  scenes_.UnloadAll();
  // The second flush takes what OnDestroy hooks queued while the scenes were unloading.
  FlushDestroyed();
  for (auto& [id, s] : routines_)
    if (s->root) s->root.destroy();
  routines_.clear();
  current_ = nullptr;
}

void Engine::AddHook(FramePhase phase, FrameHook* hook) {
  auto& list = hooks_[static_cast<int>(phase)];
  if (hook && std::find(list.begin(), list.end(), hook) == list.end()) list.push_back(hook);
}

void Engine::RemoveHook(FramePhase phase, FrameHook* hook) {
  auto& list = hooks_[static_cast<int>(phase)];
  list.erase(std::remove(list.begin(), list.end(), hook), list.end());
}

void Engine::RunHook(FramePhase phase) {
  // A copy, so a hook may add or remove hooks while the phase runs; one added now first runs the
  // next time the phase does.
  auto list = hooks_[static_cast<int>(phase)];
  for (FrameHook* h : list) Guarded("frame hook", [&] { h->Run(); });
}

void Engine::Step(float dt) {
  current_ = this;
  // Must advance before any phase runs: work stamped with an earlier frame number becomes eligible
  // by comparison with this one.
  ++frame_;
  // Frame time is scaled time: a dt of 0.02 with timeScale 0.5 advances the clock by 0.01, so
  // delays and timed waits take twice as long.
  deltaTime_ = dt * timeScale;
  time_ += deltaTime_;
  // Requests are cleared before the phases, so those made during this frame are still there when
  // the host asks NextDueIn afterwards.
  frameWanted_ = false;
  wantedAt_ = std::numeric_limits<double>::infinity();

  RunHook(FramePhase::PollDevices);
  input_.Latch();                                   // 1
  RunHook(FramePhase::UiEvents);                    // 2
  RunFirstFrames();                                 // 3
  RunFrameHooks(false);                             // 4
  RunDelayedCalls();                                // 5
  ResumeWaiting(nextFrameWait_, true);              // 6
  RunFrameHooks(true);                              // 7
  RunHook(FramePhase::Layout);                      // 8
  RunHook(FramePhase::Render);
  ResumeWaiting(endOfFrameWait_, false);            // 9
  FlushDestroyed();                                 // 10
  scenes_.Advance();                                // 11
}

// ---- objects ---------------------------------------------------------------------------

Object* Engine::CreateObject(std::string name, Object* parent) {
  auto obj = std::make_unique<Object>(std::move(name));
  Object* raw = obj.get();
  if (parent)
    parent->AdoptChild(std::move(obj), parent->childCount());
  else
    scenes_.activeScene()->AddRoot(std::move(obj));
  return raw;
}

Object* Engine::Instantiate(const std::string& templateName, Object* parent) {
  auto tree = templates_->Build(templateName);
  if (!tree) {
    Diagnostics::Report("no template named " + templateName);
    return nullptr;
  }
  return Instantiate(std::move(tree), parent);
}

// Takes ownership of the tree and hands it to the parent, as its last child, or to the active
// scene as a root. The returned pointer is only borrowed.
Object* Engine::Instantiate(std::unique_ptr<Object> tree, Object* parent) {
  if (!tree) return nullptr;
  Object* raw = tree.get();
  if (parent)
    parent->AdoptChild(std::move(tree), parent->childCount());
  else
    scenes_.activeScene()->AddRoot(std::move(tree));
  return raw;
}

void Engine::Destroy(Object* obj) {
  // A second Destroy, or one on a child of an object already marked, stops here, because the whole
  // subtree was marked the first time.
  if (!obj || obj->pendingDestroy_) return;
  std::vector<Object*> stack{obj};
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    o->pendingDestroy_ = true;
    // Stops OnFrame and OnLateFrame at once, even later in the current phase, although the
    // destruction itself waits for the flush.
    for (auto& c : o->components_) c->runnable_ = false;
    for (auto& ch : o->children_) stack.push_back(ch.get());
  }
  // Only the top object is queued; DestroyNow reaches the descendants through it.
  destroyQueue_.push_back(obj->handleId());
}

void Engine::Destroy(Component* component) {
  if (!component) return;
  component->runnable_ = false;
  destroyQueue_.push_back(component->handleId());
}

Object* Engine::FindObject(std::string_view name, bool includeInactive) const {
  std::vector<const Object*> stack;
  for (Scene* s : scenes_.LoadedScenes()) {
    for (auto& root : s->roots()) {
      stack.assign(1, root.get());
      while (!stack.empty()) {
        const Object* o = stack.back();
        stack.pop_back();
        // An inactive object hides its whole subtree, as its children are never pushed.
        if (!includeInactive && !o->activeInHierarchy()) continue;
        if (o->name == name) return const_cast<Object*>(o);
        // Pushed in reverse so that the first child is popped first, which gives depth-first order
        // from first to last sibling.
        for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(it->get());
      }
    }
  }
  return nullptr;
}

void Engine::OnAttached(Component* c) {
  c->createdFrame_ = frame_;
  if (c->object_->activeInHierarchy()) OnBecameActive(c);
}

void Engine::OnBecameActive(Component* c) {
  // Recomputed on every activation, while the part below runs once in the component's life.
  c->runnable_ = c->enabled_ && !c->object_->pendingDestroy_;
  if (c->created_) return;
  // Set before OnCreate runs, so a hook that toggles its own object cannot enter it twice, and one
  // that throws is not tried again.
  c->created_ = true;
  c->createdFrame_ = frame_;
  pendingStart_.push_back(c);
  Guarded("OnCreate", [&] { c->OnCreate(); });
}

void Engine::OnBecameInactive(Component* c) {
  // A pendingStart_ entry is left in place: RunFirstFrames keeps it until the component is active
  // again.
  c->runnable_ = false;
  StopRoutinesOf(c);
}

void Engine::OnDetaching(Component* c) {
  // Slots are set to null rather than erased below, because the phases walk these lists by index
  // and an erase would shift the entries under them.
  StopRoutinesOf(c);
  for (auto& p : pendingStart_)
    if (p == c) p = nullptr;
  for (auto* list : {&frameList_, &lateFrameList_})
    for (auto& p : *list)
      if (p == c) {
        p = nullptr;
        frameListDirty_ = true;
      }
}

void Engine::FlushDestroyed() {
  // What is left after a destruction is first seen by the next frame's per-frame code (a screen
  // that switches the tracker on once the popup over it is gone): a host at rest runs that frame.
  if (!destroyQueue_.empty()) frameWanted_ = true;
  // Repeats because an OnDestroy hook may queue further objects; those go in this same flush.
  while (!destroyQueue_.empty()) {
    auto batch = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto id : batch) {
      // The queue holds ids because a target may already have gone, for example queued twice or
      // destroyed along with its parent; its id then resolves to null and is skipped.
      Handled* h = HandleTable::Resolve(id);
      if (!h) continue;
      if (auto* obj = dynamic_cast<Object*>(h)) {
        auto owned = obj->DetachFromParent();
        if (owned) DestroyNow(std::move(owned));
      } else if (auto* c = dynamic_cast<Component*>(h)) {
        Object* o = c->object_;
        OnDetaching(c);
        if (c->created_) Guarded("OnDestroy", [&] { c->OnDestroy(); });
        c->ReleaseHandle();
        // Has to come before the erase: the cast needs a live component, and placement_ would
        // otherwise keep pointing at a freed one.
        if (o->placement_ && o->placement_ == dynamic_cast<TransformPlacement*>(c)) o->placement_ = nullptr;
        auto& comps = o->components_;
        comps.erase(std::remove_if(comps.begin(), comps.end(), [c](auto& p) { return p.get() == c; }), comps.end());
      }
    }
  }
  // Compaction moves entries to other indexes, so it must not happen while RunFrameHooks is
  // walking a list.
  if (frameListDirty_) {
    for (auto* list : {&frameList_, &lateFrameList_})
      list->erase(std::remove(list->begin(), list->end(), nullptr), list->end());
    frameListDirty_ = false;
  }
}

void Engine::DestroyNow(std::unique_ptr<Object> obj) {
  // Children first, then this object's components in order; every handle reads null as soon
  // as its target's OnDestroy has run.
  auto kids = std::move(obj->children_);
  obj->children_.clear();
  for (auto& kid : kids) {
    kid->parent_ = nullptr;
    DestroyNow(std::move(kid));
  }
  for (auto& c : obj->components_) {
    OnDetaching(c.get());
    if (c->created_) Guarded("OnDestroy", [&] { c->OnDestroy(); });
    // Only the handle dies here. The component's memory stays until obj is released at the end, so
    // siblings destroyed after it see a null handle, not freed memory.
    c->ReleaseHandle();
  }
  obj->ReleaseHandle();
}

namespace {
// Copies src's subtree; every original that got a copy goes into `remap`, and every copied
// component into `copied`, so that their handles can be moved once the whole subtree exists.
std::unique_ptr<Object> CopyTree(const Object& src, RefRemap& remap, std::vector<Component*>& copied) {
  auto copy = std::make_unique<Object>(src.name);
  remap.Add(src, *copy);
  copy->layer = src.layer;
  copy->SetActive(src.activeSelf());
  copy->transform().SetLocalPosition(src.transform().localPosition());
  copy->transform().SetLocalRotation(src.transform().localRotation());
  copy->transform().SetLocalScale(src.transform().localScale());
  for (auto& c : src.components()) {
    // CloneTo appends, so the copy sits at the old size: with 2 components before the call, it is
    // at index 2. A CloneTo that reports success without adding anything is skipped by the size
    // check.
    const std::size_t before = copy->components().size();
    if (!c->CloneTo(*copy) || copy->components().size() == before) continue;
    Component* made = copy->components()[before].get();
    remap.Add(*c, *made);
    copied.push_back(made);
  }
  for (auto& ch : src.children()) copy->AddChild(CopyTree(*ch, remap, copied));
  return copy;
}
}  // namespace

Object* Engine::Clone(const Object& source, Object* parent) {
  RefRemap remap;
  std::vector<Component*> copied;
  auto tree = CopyTree(source, remap, copied);
  // Remapping waits for the full tree, since a handle may point to a sibling branch copied later,
  // and precedes Instantiate, so that OnCreate already sees the remapped handles.
  for (Component* c : copied) c->RemapRefs(remap);
  return Instantiate(std::move(tree), parent);
}

// ---- frame phases ------------------------------------------------------------------------

void Engine::RunFirstFrames() {
  // Entries are read by index up to this count because OnFirstFrame may append to pendingStart_
  // and reallocate it.
  const size_t n = pendingStart_.size();
  std::vector<Component*> keep;
  for (size_t i = 0; i < n; ++i) {
    Component* c = pendingStart_[i];
    if (!c) continue;
    // A component created in frame 7 is kept during frame 7 and starts in frame 8. Inactive or
    // disabled ones stay queued for as long as that lasts.
    if (c->createdFrame_ >= frame_ || !c->isActiveAndEnabled() || c->object_->pendingDestroy_) {
      keep.push_back(c);
      continue;
    }
    c->started_ = true;
    // Listed before OnFirstFrame is called, so OnFrame follows in the same Step, even when
    // OnFirstFrame throws.
    frameList_.push_back(c);
    lateFrameList_.push_back(c);
    Guarded("OnFirstFrame", [&] { c->OnFirstFrame(); });
  }
  // Components created during this phase wait for the next frame.
  for (size_t i = n; i < pendingStart_.size(); ++i)
    if (pendingStart_[i]) keep.push_back(pendingStart_[i]);
  pendingStart_ = std::move(keep);
}

void Engine::RunFrameHooks(bool late) {
  auto& list = late ? lateFrameList_ : frameList_;
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (!c || !c->runnable_) continue;
    try {
      if (late) {
        c->OnLateFrame();
        if (c->noLateFrameHook_) list[i] = nullptr, frameListDirty_ = true;
      } else {
        c->OnFrame();
        // The base OnFrame sets this flag, so an override that calls the base version loses its
        // slot and is not called again.
        if (c->noFrameHook_) list[i] = nullptr, frameListDirty_ = true;
      }
    } catch (const std::exception& e) {
      Diagnostics::Report(std::string(late ? "OnLateFrame" : "OnFrame") + " failed: " + e.what());
    } catch (...) {
      Diagnostics::Report(late ? "OnLateFrame failed" : "OnFrame failed");
    }
  }
}

void Engine::Invoke(Ref<Component> target, std::function<void()> fn, float delay) {
  // isSet() is recorded now because later a target that has gone must be told apart from a call
  // made without one: the first is dropped, the second runs. A negative delay counts as 0.
  delayed_.push_back({target, target.isSet(), std::move(fn), frame_, time_ + std::max(0.0f, delay)});
}

void Engine::CancelInvokes(const Component* target) {
  // Emptied entries are dropped by the next RunDelayedCalls. The hasTarget test keeps calls
  // without a target from matching a null argument.
  for (auto& d : delayed_)
    if (d.hasTarget && d.target.get() == target) d.fn = nullptr;
}

void Engine::RunDelayedCalls() {
  auto batch = std::move(delayed_);
  delayed_.clear();
  std::vector<Delayed> keep;
  for (auto& d : batch) {
    if (!d.fn) continue;
    // A call with delay 0 made in frame 100 runs in frame 101 at the earliest. The small tolerance
    // absorbs rounding in the summed clock: due at 0.3, it runs at 0.2999999995.
    if (d.madeInFrame >= frame_ || time_ + 1e-9 < d.dueTime) {
      keep.push_back(std::move(d));
      continue;
    }
    if (d.hasTarget && !d.target) continue;
    Guarded("delayed call", [&] { d.fn(); });
  }
  // Calls made while running the batch come after the ones still waiting.
  keep.insert(keep.end(), std::make_move_iterator(delayed_.begin()), std::make_move_iterator(delayed_.end()));
  delayed_ = std::move(keep);
}

void Engine::Close() {
  current_ = this;
  // Handles, since a component may destroy another one as it leaves.
  std::vector<Ref<Component>> all;
  for (Scene* s : scenes_.LoadedScenes())
    for (auto& root : s->roots())
      for (Component* c : root->GetComponentsInChildren<Component>(false)) all.emplace_back(c);
  for (Ref<Component>& ref : all)
    if (Component* c = ref.get(); c && c->isActiveAndEnabled()) Guarded("OnAppClosing", [&] { c->OnAppClosing(); });
  // Done here because the host may not run another Step after Quit.
  FlushDestroyed();
  Quit();
}

// ---- waking the frame loop ----------------------------------------------------------------

void Engine::WantFrameIn(float seconds) {
  // Written as a negation so that NaN, like zero and negative values, asks for a frame at once.
  if (!(seconds > 0)) {
    frameWanted_ = true;
    return;
  }
  // The nearest request wins: at time 10, asking for 2 and then 0.5 seconds leaves 10.5.
  wantedAt_ = std::min(wantedAt_, time_ + seconds);
}

double Engine::NextDueIn() const {
  if (frameWanted_ || !input_.Settled() || !endOfFrameWait_.empty() || !destroyQueue_.empty() ||
      scenes_.hasPendingOperations())
    return 0;
  // Components that cannot start yet do not count; otherwise one disabled component would keep the
  // host awake for good.
  for (const Component* c : pendingStart_)
    if (c && c->isActiveAndEnabled() && !c->object_->pendingDestroy_) return 0;
  double at = wantedAt_;
  for (const Delayed& d : delayed_)
    if (d.fn) at = std::min(at, d.dueTime);
  // Next-frame waits resume at minus infinity, timed ones at their time.
  for (const Waiting& w : nextFrameWait_) at = std::min(at, w.resumeAt);
  // Overdue times and minus infinity become 0; with nothing due, infinity passes through.
  return std::max(0.0, at - time_);
}

// ---- routines ----------------------------------------------------------------------------

RoutineHandle Engine::StartRoutine(Component* host, Routine routine) {
  if (!routine.valid()) return {};
  if (!host || !host->object_ || !host->object_->activeInHierarchy()) {
    Diagnostics::Report("routine not started: its host is inactive");
    return {};
  }
  auto state = std::make_unique<RoutineState>();
  state->id = nextRoutineId_++;
  // release() passes the coroutine frame to the engine, which must destroy root itself. leaf
  // starts as the same frame and is the one Resume continues.
  state->root = state->leaf = routine.release();
  state->root.promise().state = state.get();
  state->host = Ref<Component>(host);
  RoutineHandle handle{state->id};
  host->routines_.push_back(handle);
  routines_.emplace(handle.id, std::move(state));
  // Everything is registered before this first run, since the routine may finish in it and Resume
  // then removes it from the map and from its host's list. The returned handle may thus already be
  // finished.
  Resume(handle.id);
  return handle;
}

void Engine::Resume(std::uint64_t id) {
  auto it = routines_.find(id);
  if (it == routines_.end()) return;
  RoutineState* s = it->second.get();
  if (!s->stopped) {
    // A routine ends when its host is gone or its object inactive; the component's enabled flag is
    // not tested here.
    Component* host = s->host.get();
    if (!host || !host->object_->activeInHierarchy()) s->stopped = true;
  }
  if (!s->stopped && !s->finished) {
    // Cleared before resuming so that only a new ScheduleRoutine call sets it. A routine that
    // comes back without one has nothing left to wake it, and is freed below.
    s->waiting = false;
    s->running = true;
    s->leaf.resume();
    s->running = false;
  }
  if (s->stopped || s->finished || s->failed || !s->waiting) {
    // Free it: drop it from its host's list and destroy the chain of frames.
    if (Component* host = s->host.get()) {
      auto& list = host->routines_;
      list.erase(std::remove(list.begin(), list.end(), RoutineHandle{id}), list.end());
    }
    std::unique_ptr<RoutineState> owned = std::move(it->second);
    routines_.erase(it);
    // Destroying the frames runs the destructors of the routine's locals; if they ask about this
    // id, the map no longer has it.
    if (owned->root) owned->root.destroy();
  }
}

void Engine::StopRoutine(RoutineHandle handle) {
  auto it = routines_.find(handle.id);
  if (it == routines_.end()) return;
  RoutineState* s = it->second.get();
  // With this set, the Resume below skips running and goes straight to freeing. Any entry left in
  // a waiting list does nothing later, as ids are not reused.
  s->stopped = true;
  // A running routine ends at its next suspension; a waiting one is freed now.
  if (!s->running) Resume(handle.id);
}

bool Engine::IsRunning(RoutineHandle handle) const {
  auto it = routines_.find(handle.id);
  // A routine that was stopped while executing already counts as not running.
  return it != routines_.end() && !it->second->stopped;
}

void Engine::StopRoutinesOf(Component* host) {
  // Copied because freeing a routine erases its handle from the host's list.
  auto copy = host->routines_;
  for (auto h : copy) StopRoutine(h);
}

void Engine::ScheduleRoutine(RoutineState* state, WaitKind kind, float seconds) {
  state->waiting = true;
  // Timed waits share the next-frame list: 0.5 seconds asked at time 10 resumes at 10.5, while a
  // plain next-frame wait gets minus infinity and so passes the time test.
  double at = kind == WaitKind::Seconds ? time_ + seconds : -std::numeric_limits<double>::infinity();
  Waiting w{state->id, frame_, at};
  if (kind == WaitKind::EndOfFrame)
    endOfFrameWait_.push_back(w);
  else
    nextFrameWait_.push_back(w);
}

void Engine::ResumeWaiting(std::vector<Waiting>& list, bool frameWait) {
  // Taken out of the list first, since a resumed routine usually waits again and appends to it. An
  // end-of-frame wait made here therefore resumes in the next frame, not in an endless loop.
  auto batch = std::move(list);
  list.clear();
  std::vector<Waiting> keep;
  for (auto& w : batch) {
    // Next-frame and timed waits made in this frame resume in a later one.
    if (frameWait && (w.scheduledFrame >= frame_ || time_ + 1e-9 < w.resumeAt)) {
      keep.push_back(w);
      continue;
    }
    Resume(w.id);
  }
  // Older waits stay ahead of new ones, which keeps the resume order stable.
  keep.insert(keep.end(), list.begin(), list.end());
  list = std::move(keep);
}

}  // namespace arbook
