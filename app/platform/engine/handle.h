#pragma once
// Weak handles to scene objects and components. An id is a slot index plus a generation:
// resolving a handle whose target was destroyed gives null, and a slot is never reused with
// the same generation. A default handle is "never set", which is kept apart from "destroyed".
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace arbook {

class Handled;

class HandleTable {
 public:
  struct Id {
    std::uint32_t slot = 0;  // 0 means never set
    std::uint32_t generation = 0;
    friend bool operator==(const Id&, const Id&) = default;
  };

  static Id Register(Handled* target);
  static void Release(Id id);
  static Handled* Resolve(Id id) {
    CheckThread();
    if (id.slot == 0 || id.slot >= slots().size()) return nullptr;
    const Slot& s = slots()[id.slot];
    return s.generation == id.generation ? s.target : nullptr;
  }
  static std::size_t LiveCount();

  // The table is the main thread's alone (scene objects live there); in debug builds every
  // use from another thread stops the program with a message, where a release build would
  // race unnoticed.
  static bool OnMainThread();
#ifdef NDEBUG
  static void CheckThread() {}
#else
  static void CheckThread() {
    if (!OnMainThread()) UsedOffTheMainThread();
  }
#endif

 private:
  [[noreturn]] static void UsedOffTheMainThread();
  struct Slot {
    Handled* target = nullptr;
    std::uint32_t generation = 0;
  };
  static std::vector<Slot>& slots();
  static std::vector<std::uint32_t>& freeSlots();
};

// Base of everything a handle can point at.
class Handled {
 public:
  Handled() : id_(HandleTable::Register(this)) {}
  Handled(const Handled&) = delete;
  Handled& operator=(const Handled&) = delete;
  virtual ~Handled() { HandleTable::Release(id_); }
  HandleTable::Id handleId() const { return id_; }

 protected:
  // Makes every handle read null before the destructor runs, so callbacks that run during
  // destruction already see the object as gone.
  void ReleaseHandle() {
    HandleTable::Release(id_);
    released_ = true;
  }
  bool handleReleased() const { return released_; }

 private:
  HandleTable::Id id_;
  bool released_ = false;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : id_(target ? static_cast<const Handled*>(target)->handleId() : HandleTable::Id{}) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : id_(other.id()) {}

  T* get() const { return static_cast<T*>(HandleTable::Resolve(id_)); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }

  // Set once, whatever has happened to the target since.
  bool isSet() const { return id_.slot != 0; }
  // Was set, and the target is gone.
  bool expired() const { return isSet() && get() == nullptr; }
  void reset() { id_ = {}; }
  HandleTable::Id id() const { return id_; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.id_ == b.id_; }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  HandleTable::Id id_;
};

// Where a copy's handles point: from each original in a copied subtree to its copy. A copied
// component hands every handle it copied through this, so that a handle into the subtree
// points into the copy, as the copy's own parts, and a handle to anything outside keeps
// pointing there.
class RefRemap {
 public:
  void Add(const Handled& original, Handled& copy) { copies_[Key(original.handleId())] = &copy; }

  template <class T>
  void operator()(Ref<T>& ref) const {
    const auto it = copies_.find(Key(ref.id()));
    if (it == copies_.end()) return;
    // A copy of another kind than the handle's cannot stand in for it; the handle stays.
    if (T* copy = dynamic_cast<T*>(it->second)) ref = Ref<T>(copy);
  }

 private:
  static std::uint64_t Key(HandleTable::Id id) { return std::uint64_t(id.slot) << 32 | id.generation; }
  std::unordered_map<std::uint64_t, Handled*> copies_;
};

}  // namespace arbook
