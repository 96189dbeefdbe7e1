/*
 * Holds the loaded scenes and carries out requests to load or unload them. Requests only join a
 * queue; Advance works through it, so scenes do not change under the code that asked. A load gains
 * progress up to 0.9, waits there for permission, then builds its tree and activates it. Objects
 * marked to survive live in a separate persistent scene that single-mode loads leave alone.
 */
#include "platform/engine/scene.h"

#include <algorithm>

#include "platform/engine/diagnostics.h"
#include "platform/engine/engine.h"

namespace arbook {

Object* Scene::CreateRoot(std::string name) {
  auto obj = std::make_unique<Object>(std::move(name));
  Object* raw = obj.get();
  AddRoot(std::move(obj));
  return raw;
}

void Scene::AddRoot(std::unique_ptr<Object> root) {
  Object* raw = root.get();
  raw->parent_ = nullptr;
  raw->scene_ = this;
  roots_.push_back(std::move(root));
  // In a scene that is not loaded yet this leaves the tree inactive; Activate switches it on
  // later.
  raw->UpdateActiveInHierarchy(loaded_);
}

SceneManager::~SceneManager() = default;

void SceneManager::Register(const std::string& name, Builder builder) { builders_[name] = std::move(builder); }

void SceneManager::LoadScene(const std::string& name) {
  auto op = std::make_shared<AsyncOperation>();
  // Starts at the activation threshold, so the next Advance activates the scene without stepping
  // through loadFrames.
  op->progress_ = 0.9f;
  pending_.push_back({name, LoadSceneMode::Single, op});
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
  auto op = std::make_shared<AsyncOperation>();
  if (!IsRegistered(name)) {
    Diagnostics::Report("no scene named " + name);
    return nullptr;
  }
  pending_.push_back({name, mode, op});
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
  if (!GetSceneByName(name)) return nullptr;
  auto op = std::make_shared<AsyncOperation>();
  pending_.push_back({name, LoadSceneMode::Additive, op, true});
  return op;
}

int SceneManager::sceneCount() const {
  return static_cast<int>(std::count_if(scenes_.begin(), scenes_.end(), [](auto& s) { return s->loaded_; }));
}

Scene* SceneManager::GetSceneAt(int index) const {
  // The index counts loaded scenes only, because the decrement is skipped for the others. The
  // persistent scene is not counted here or in sceneCount().
  for (auto& s : scenes_)
    if (s->loaded_ && index-- == 0) return s.get();
  return nullptr;
}

Scene* SceneManager::GetSceneByName(const std::string& name) const {
  for (auto& s : scenes_)
    if (s->loaded_ && s->name_ == name) return s.get();
  return nullptr;
}

std::vector<Scene*> SceneManager::LoadedScenes() const {
  std::vector<Scene*> out;
  for (auto& s : scenes_)
    if (s->loaded_) out.push_back(s.get());
  if (persistent_) out.push_back(persistent_.get());
  return out;
}

// Works on roots only; a child or an object without an owner is left where it is.
void SceneManager::DontDestroyOnLoad(Object* root) {
  if (!root || root->parent()) return;
  if (!persistent_) {
    persistent_ = std::make_unique<Scene>("DontDestroyOnLoad");
    persistent_->loaded_ = true;
  }
  if (root->scene_ == persistent_.get()) return;
  auto owned = root->DetachFromParent();
  if (!owned) return;
  // Added directly instead of through AddRoot, so active flags stay as they are and the move
  // triggers no callbacks.
  persistent_->roots_.push_back(std::move(owned));
  root->scene_ = persistent_.get();
}

Scene* SceneManager::Activate(const std::string& name) {
  auto scene = std::make_unique<Scene>(name);
  Scene* raw = scene.get();
  scenes_.push_back(std::move(scene));
  // An additive load does not take over as the active scene while there is one.
  if (!active_) active_ = raw;
  auto it = builders_.find(name);
  // The builder makes the tree while the scene is not yet loaded, so OnCreate waits until
  // every object exists; loading then starts them all, parents first.
  if (it != builders_.end()) it->second(*raw);
  raw->loaded_ = true;
  // Walks by index because a callback may add roots and reallocate the list.
  for (size_t i = 0; i < raw->roots_.size(); ++i) raw->roots_[i]->UpdateActiveInHierarchy(true);
  return raw;
}

void SceneManager::Unload(Scene* scene) {
  // Taken out of the scene first, so callbacks run by the destruction do not walk a list that is
  // being emptied.
  auto roots = std::move(scene->roots_);
  scene->roots_.clear();
  for (auto& r : roots) {
    r->scene_ = nullptr;
    engine_.DestroyNow(std::move(r));
  }
  scene->loaded_ = false;
  if (active_ == scene) active_ = nullptr;
  scenes_.erase(std::remove_if(scenes_.begin(), scenes_.end(), [scene](auto& s) { return s.get() == scene; }),
                scenes_.end());
  if (!active_)
    for (auto& s : scenes_)
      if (s->loaded_) {
        active_ = s.get();
        break;
      }
}

void SceneManager::UnloadAll() {
  while (!scenes_.empty()) Unload(scenes_.back().get());
  if (persistent_) {
    auto roots = std::move(persistent_->roots_);
    for (auto& r : roots) engine_.DestroyNow(std::move(r));
    persistent_.reset();
  }
  pending_.clear();
}

void SceneManager::Advance() {
  // Requests made by callbacks during this pass land in the emptied queue and wait for the next
  // call.
  auto batch = std::move(pending_);
  pending_.clear();
  std::vector<Pending> keep;
  for (auto& p : batch) {
    if (p.unload) {
      // Looked up again by name, since an earlier entry of the batch may have unloaded the scene
      // already. The operation completes either way.
      if (Scene* s = GetSceneByName(p.name)) Unload(s);
      p.op->progress_ = 1;
      p.op->done_ = true;
      continue;
    }
    if (p.op->progress_ < 0.9f) {
      // With loadFrames at 3 progress runs 0.3, 0.6, 0.9 and the third call also activates. Values
      // below 1 count as 1.
      p.op->progress_ = std::min(0.9f, p.op->progress_ + 0.9f / std::max(1, loadFrames));
      // Repeated float additions can end just short of 0.9, which would cost an extra frame.
      if (p.op->progress_ > 0.8999f) p.op->progress_ = 0.9f;
    }
    // A held load keeps its place in the queue but does not block the entries after it.
    if (p.op->progress_ < 0.9f || !p.op->allowSceneActivation) {
      keep.push_back(std::move(p));
      continue;
    }
    if (p.mode == LoadSceneMode::Single) {
      while (!scenes_.empty()) Unload(scenes_.back().get());
      active_ = nullptr;
    }
    Activate(p.name);
    // Set after Activate, so code run while the scene starts still sees the operation as
    // unfinished.
    p.op->progress_ = 1;
    p.op->done_ = true;
  }
  // Held loads go ahead of requests made during this pass, which preserves the order of asking.
  keep.insert(keep.end(), std::make_move_iterator(pending_.begin()), std::make_move_iterator(pending_.end()));
  pending_ = std::move(keep);
}

}  // namespace arbook
