#pragma once
// The components of a subtree that are shown: their object and every object above it is active
// itself. Unlike the hierarchy flag this also holds while a screen is being created, when its
// creation step runs before the objects under it have been marked active.
#include <vector>

#include "platform/object.h"

namespace arbook {

template <class T>
std::vector<T*> ShownInChildren(const Object& root) {
  std::vector<T*> out;
  for (const Object* o = &root; o; o = o->parent())
    if (!o->activeSelf()) return out;
  for (T* c : root.GetComponentsInChildren<T>(true)) {
    bool shown = true;
    for (const Object* o = c->object(); o && o != &root; o = o->parent())
      if (!o->activeSelf()) {
        shown = false;
        break;
      }
    if (shown) out.push_back(c);
  }
  return out;
}

}  // namespace arbook
