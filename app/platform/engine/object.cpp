/*
 * Keeps the object tree consistent while nodes are moved, switched on or off and given components.
 * An object is owned by one list, its parent's children or its scene's roots, and only roots hold
 * a scene pointer, so the scene of a deeper node is found by climbing. Moving a node takes its
 * owning pointer out of one list and puts it into another. Each placement then recomputes the
 * active state of the subtree, which is what triggers the engine's active and inactive callbacks.
 */
#include "platform/engine/object.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/transform_placement.h"
#include "platform/engine/scene.h"

namespace arbook {

Object::Object(std::string n) : name(std::move(n)) {}

Object::~Object() = default;

Object* Object::Create(std::string name, Object* parent) {
  return Engine::Current()->CreateObject(std::move(name), parent);
}

// Null for a node whose topmost ancestor is not in a scene.
Scene* Object::scene() const {
  const Object* o = this;
  while (o->parent_) o = o->parent_;
  return o->scene_;
}

Object* Object::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[index].get();
}

void Object::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // A root takes its scene's loaded state as the parent state, so switching on an object in a
  // scene still being built only records the wish. A detached object stays inactive too.
  bool parentActive = parent_ ? parent_->activeInHierarchy_ : (scene_ && scene_->isLoaded());
  UpdateActiveInHierarchy(parentActive);
}

void Object::UpdateActiveInHierarchy(bool parentActive) {
  // Flags first for the whole subtree, then the callbacks, parents first and components in
  // order: a component's OnCreate already sees its children active.
  std::vector<Object*> changed;
  std::vector<std::pair<Object*, bool>> stack{{this, parentActive}};
  while (!stack.empty()) {
    auto [o, parentOn] = stack.back();
    stack.pop_back();
    bool now = parentOn && o->activeSelf_;
    // A node's state depends only on its parent's state and its own flag, so when it does not
    // change nothing below it can change, and the subtree is skipped.
    if (now == o->activeInHierarchy_) continue;
    o->activeInHierarchy_ = now;
    changed.push_back(o);
    // Pushed in reverse so that the first child is popped first and the order stays that of the
    // hierarchy.
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back({it->get(), now});
  }
  Engine* engine = Engine::Current();
  // Callbacks can destroy objects that are still waiting in this list, so it holds Refs and each
  // is checked before use.
  std::vector<Ref<Object>> refs(changed.begin(), changed.end());
  for (size_t i = 0; i < refs.size(); ++i) {
    Object* o = refs[i].get();
    if (!o) continue;
    const bool now = o->activeInHierarchy_;
    // A callback may add components or toggle objects again; walk by index and stop for an
    // object whose state has moved on.
    for (size_t c = 0; c < o->components_.size() && o->activeInHierarchy_ == now; ++c) {
      if (now)
        engine->OnBecameActive({}, o->components_[c].get());
      else
        engine->OnBecameInactive({}, o->components_[c].get());
    }
  }
}

void Object::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->object_ = this;
  // The first placement component wins; later ones are attached without replacing it.
  if (auto* placed = dynamic_cast<TransformPlacement*>(raw); placed && !placement_) placement_ = placed;
  components_.push_back(std::move(c));
  Engine::Current()->OnAttached({}, raw);
}

// Hands ownership to the caller, who must place the object again or it is destroyed with the
// returned pointer. Active flags are left alone until the new owner updates them. Null when no
// list owns the object.
std::unique_ptr<Object> Object::DetachFromParent() {
  std::vector<std::unique_ptr<Object>>* list = nullptr;
  if (parent_)
    list = &parent_->children_;
  else if (scene_)
    list = &scene_->roots_;
  if (!list) return nullptr;
  auto it = std::find_if(list->begin(), list->end(), [this](auto& p) { return p.get() == this; });
  if (it == list->end()) return nullptr;
  std::unique_ptr<Object> self = std::move(*it);
  list->erase(it);
  parent_ = nullptr;
  scene_ = nullptr;
  return self;
}

void Object::AdoptChild(std::unique_ptr<Object> child, int index) {
  Object* raw = child.get();
  raw->parent_ = this;
  raw->scene_ = nullptr;
  index = std::clamp(index, 0, childCount());
  children_.insert(children_.begin() + index, std::move(child));
  // Runs after the insertion, so callbacks already see the new parent and sibling order.
  raw->UpdateActiveInHierarchy(activeInHierarchy_);
}

void Object::SetParent(Object* newParent, bool worldPositionStays) {
  if (newParent == parent_ && newParent) return;
  // Moving an object under itself or a descendant would cut the branch loose as a cycle that owns
  // itself.
  if (newParent && (newParent == this || newParent->IsChildOf(this))) return;
  // World matrix and scene are both found through the parent chain, so they must be read before
  // detaching clears it.
  Matrix4x4 world = transform_.LocalToWorld();
  Scene* sc = scene();
  auto self = DetachFromParent();
  if (!self) return;
  if (newParent) {
    newParent->AdoptChild(std::move(self), newParent->childCount());
  } else if (sc) {
    sc->AddRoot(std::move(self));
  }
  if (worldPositionStays && !placement_) transform_.SetWorldMatrix(world);
}

int Object::GetSiblingIndex() const {
  const std::vector<std::unique_ptr<Object>>* list =
      parent_ ? &parent_->children_ : (scene_ ? &scene_->roots_ : nullptr);
  if (!list) return 0;
  for (size_t i = 0; i < list->size(); ++i)
    if ((*list)[i].get() == this) return static_cast<int>(i);
  return 0;
}

void Object::SetSiblingIndex(int index) {
  std::vector<std::unique_ptr<Object>>* list = parent_ ? &parent_->children_ : (scene_ ? &scene_->roots_ : nullptr);
  if (!list) return;
  int from = GetSiblingIndex();
  index = std::clamp(index, 0, static_cast<int>(list->size()) - 1);
  if (from == index) return;
  // The index is the final position, counted after removal: moving A to 2 in A, B, C, D leaves B,
  // C, D, then gives B, C, A, D.
  auto self = std::move((*list)[from]);
  list->erase(list->begin() + from);
  list->insert(list->begin() + index, std::move(self));
}

void Object::SetAsLastSibling() {
  const auto* list = parent_ ? &parent_->children_ : (scene_ ? &scene_->roots_ : nullptr);
  if (list) SetSiblingIndex(static_cast<int>(list->size()) - 1);
}

// Each step takes the first child with that exact name, active or not. A missing step gives null,
// and so does an empty path.
Object* Object::Find(std::string_view path) const {
  const Object* cur = this;
  while (!path.empty() && cur) {
    size_t slash = path.find('/');
    std::string_view step = path.substr(0, slash);
    const Object* next = nullptr;
    for (auto& ch : cur->children_)
      if (ch->name == step) {
        next = ch.get();
        break;
      }
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Object*>(cur == this ? nullptr : cur);
}

// Strict: an object is not its own child, which is why SetParent tests that case separately.
bool Object::IsChildOf(const Object* ancestor) const {
  for (const Object* p = parent_; p; p = p->parent_)
    if (p == ancestor) return true;
  return false;
}

}  // namespace arbook
