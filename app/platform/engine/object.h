#pragma once
// Object: a named node of a scene. It owns its children and components; everything else
// refers to it through Ref<Object>. Destroy() takes effect at the end of the frame.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/transform.h"

namespace arbook {

class Scene;
class TransformPlacement;

class Object : public Handled {
 public:
  // Use Engine::CreateObject / Object::Create; the constructor only makes a detached node.
  explicit Object(std::string name);
  ~Object() override;

  // A new object under `parent`, or a root of the active scene when parent is null.
  static Object* Create(std::string name, Object* parent = nullptr);

  std::string name;
  int layer = 0;

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  // Set by Destroy(); the object still exists until the end of the frame.
  bool pendingDestroy() const { return pendingDestroy_; }

  Object* parent() const { return parent_; }
  Scene* scene() const;
  int childCount() const { return static_cast<int>(children_.size()); }
  Object* GetChild(int index) const;
  const std::vector<std::unique_ptr<Object>>& children() const { return children_; }
  // Moves this object under `newParent` (null: a root of its scene) as the last child. The
  // local layout is kept; with worldPositionStays the world position, rotation and scale are
  // kept instead (a UI object keeps its rectangle's layout either way).
  void SetParent(Object* newParent, bool worldPositionStays = false);
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  // Direct child by name; with '/' a path of names.
  Object* Find(std::string_view path) const;
  bool IsChildOf(const Object* ancestor) const;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  // What places this object instead of its own position (a UI rectangle), or null.
  TransformPlacement* placement() const { return placement_; }

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // Depth first in hierarchy order, this object first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : children_)
      if (auto* t = ch->template GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Object* o = this; o; o = o->parent_)
      if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // Places a detached tree as the last child.
  Object* AddChild(std::unique_ptr<Object> child) {
    Object* raw = child.get();
    AdoptChild(std::move(child), childCount());
    return raw;
  }

 private:
  friend class Engine;
  friend class Scene;
  friend class SceneManager;
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto& ch : children_) ch->template CollectInChildren<T>(out, includeInactive);
  }
  void Attach(std::unique_ptr<Component> c);
  void UpdateActiveInHierarchy(bool parentActive);
  std::unique_ptr<Object> DetachFromParent();
  void AdoptChild(std::unique_ptr<Object> child, int index);

  Object* parent_ = nullptr;
  Scene* scene_ = nullptr;  // set on roots only
  std::vector<std::unique_ptr<Object>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Transform transform_{this};
  TransformPlacement* placement_ = nullptr;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // true once placed under an active parent or scene
  bool pendingDestroy_ = false;
};

using ObjectRef = Ref<Object>;

}  // namespace arbook
