#pragma once
// Engine: one frame per Step(dt), always in this order:
//   1 latch input              5 delayed calls that are due    9 end-of-frame routines
//   2 UI events                6 next-frame and timed routines 10 deferred destruction
//   3 OnFirstFrame             7 OnLateFrame                   11 scene operations
//   4 OnFrame                  8 layout, then rendering
// Each phase walks a snapshot: what is added during a phase starts in the next frame, and
// what is destroyed during it is skipped. One engine is current at a time.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/badge.h"
#include "platform/engine/input.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/routine_state.h"
#include "platform/engine/scene.h"

namespace arbook {

struct RoutineState;
class Templates;

// A frame phase provided by a higher layer (UI events, layout, rendering, device polling).
class FrameHook {
 public:
  virtual ~FrameHook() = default;
  virtual void Run() = 0;
};

enum class FramePhase { PollDevices, UiEvents, Layout, Render };

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine* Current() { return current_; }

  void Step(float dt);
  // Frames completed (and the one running, while Step runs).
  long long frameCount() const { return frame_; }
  float deltaTime() const { return deltaTime_; }
  double time() const { return time_; }
  float timeScale = 1;

  SceneManager& scenes() { return scenes_; }
  Input& input() { return input_; }
  Templates& templates() { return *templates_; }

  // Objects.
  Object* CreateObject(std::string name, Object* parent = nullptr);
  void Destroy(Object* obj);
  void Destroy(Component* component);
  // Builds the named template's tree under parent (local layout kept) and runs OnCreate of
  // every component of the new tree, parents first. Null for an unknown template.
  Object* Instantiate(const std::string& templateName, Object* parent);
  Object* Instantiate(std::unique_ptr<Object> tree, Object* parent);
  // Copies a live subtree (names, active flags, transforms, the components that can be
  // copied) under parent and starts it like Instantiate. Handles the copies hold that point
  // into the subtree point at the matching copies; others keep their targets.
  Object* Clone(const Object& source, Object* parent);

  // Look-ups across loaded scenes, the surviving objects included; depth first.
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (Scene* s : scenes_.LoadedScenes())
      for (auto& root : s->roots())
        if (auto* t = root->template GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (Scene* s : scenes_.LoadedScenes())
      for (auto& root : s->roots()) {
        auto part = root->template GetComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), part.begin(), part.end());
      }
    return out;
  }
  // First active object of that name, depth first.
  Object* FindObject(std::string_view name, bool includeInactive = false) const;

  // Delayed call: runs at the first frame after this one whose time has reached now + delay,
  // in phase 5; dropped when `target` is set and gone by then.
  void Invoke(Ref<Component> target, std::function<void()> fn, float delay = 0);
  void CancelInvokes(const Component* target);

  // Routines.
  RoutineHandle StartRoutine(Component* host, Routine routine);
  void StopRoutine(RoutineHandle handle);
  bool IsRunning(RoutineHandle handle) const;
  int runningRoutineCount() const { return static_cast<int>(routines_.size()); }

  // Hooks of a phase run in the order they were added; the caller keeps the hook alive
  // until it removes it.
  void AddHook(FramePhase phase, FrameHook* hook);
  void RemoveHook(FramePhase phase, FrameHook* hook);

  // Waking the frame loop: a host may sleep while no frame has anything to do. What moves or
  // changed between frames (a playing video, an animation, a new camera picture) asks for the
  // next frame; what is due later says when, in seconds of frame time. Both requests are
  // forgotten when a frame starts, so a mover asks again every frame it moves.
  void WantFrame() { frameWanted_ = true; }
  void WantFrameIn(float seconds);
  // Seconds of frame time until a frame has something to do: 0 when one is wanted at once (a
  // request, input not yet seen or settled, a next-frame or end-of-frame routine, a component waiting for its first frame,
  // an object waiting to be destroyed, a scene load), else the nearest delayed call, timed
  // routine or WantFrameIn; infinity when nothing is due.
  double NextDueIn() const;

  // Quitting the application: the host ends its loop when this is set.
  void Quit() { quitRequested_ = true; }
  // Closing from outside: every active, enabled component of the loaded scenes is told
  // (OnAppClosing), the destruction it asked for is done, then the app quits.
  void Close();
  bool quitRequested() const { return quitRequested_; }

  // What an object tells the frame loop about its components; only Object can call these.
  void OnAttached(Badge<Object>, Component* c) { OnAttached(c); }
  void OnBecameActive(Badge<Object>, Component* c) { OnBecameActive(c); }
  void OnBecameInactive(Badge<Object>, Component* c) { OnBecameInactive(c); }
  // A suspended routine asks to be resumed; only the wait awaiter can call this.
  void ScheduleRoutine(Badge<WaitAwaiter>, RoutineState* state, WaitKind kind, float seconds) {
    ScheduleRoutine(state, kind, seconds);
  }

 private:
  friend class SceneManager;
  struct Delayed {
    Ref<Component> target;
    bool hasTarget;
    std::function<void()> fn;
    long long madeInFrame;
    double dueTime;
  };
  struct Waiting {
    std::uint64_t id;
    long long scheduledFrame;
    double resumeAt;
  };

  void RunFirstFrames();
  void RunFrameHooks(bool late);
  void RunDelayedCalls();
  void ResumeWaiting(std::vector<Waiting>& list, bool timed);
  void Resume(std::uint64_t id);
  void StopRoutinesOf(Component* host);
  void DestroyNow(std::unique_ptr<Object> obj);
  void RunHook(FramePhase phase);
  void OnAttached(Component* c);
  void OnBecameActive(Component* c);
  void OnBecameInactive(Component* c);
  void OnDetaching(Component* c);
  void ScheduleRoutine(RoutineState* state, WaitKind kind, float seconds);
  // Destroys objects queued by Destroy(); the end-of-frame step, also run at shutdown.
  void FlushDestroyed();

  static Engine* current_;
  long long frame_ = 0;
  float deltaTime_ = 0;
  double time_ = 0;
  bool quitRequested_ = false;
  bool frameWanted_ = false;
  double wantedAt_;  // frame time of the nearest WantFrameIn; infinity when none

  Input input_;
  SceneManager scenes_{*this};
  std::unique_ptr<Templates> templates_;

  std::vector<Component*> pendingStart_;
  std::vector<Component*> frameList_;
  std::vector<Component*> lateFrameList_;
  bool frameListDirty_ = false;
  std::vector<Delayed> delayed_;
  std::vector<HandleTable::Id> destroyQueue_;

  std::uint64_t nextRoutineId_ = 1;
  std::unordered_map<std::uint64_t, std::unique_ptr<RoutineState>> routines_;
  std::vector<Waiting> nextFrameWait_, endOfFrameWait_, timedWait_;
  std::vector<FrameHook*> hooks_[4];
};

// Shorthands for app code; they act on the current engine.
inline Object* Instantiate(const std::string& templateName, Object* parent) {
  return Engine::Current()->Instantiate(templateName, parent);
}
inline void Destroy(Object* obj) { Engine::Current()->Destroy(obj); }
inline void Destroy(Component* c) { Engine::Current()->Destroy(c); }
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  return Engine::Current()->FindObjectOfType<T>(includeInactive);
}

namespace Time {
inline float deltaTime() { return Engine::Current()->deltaTime(); }
inline float time() { return static_cast<float>(Engine::Current()->time()); }
inline long long frameCount() { return Engine::Current()->frameCount(); }
}  // namespace Time

}  // namespace arbook
