/*
 * Finds the registry and the AR background object on demand and keeps both in handles, searching
 * again when a handle reads empty.
 */
#include "core/data.h"

#include <unordered_map>

#include "core/page_loader.h"
#include "platform/services/ar_background_plane.h"

namespace arbook {

Data* Data::data() {
  if (!d_) {
    Data* found = Engine::Current() ? Engine::Current()->FindObjectOfType<Data>() : nullptr;
    d_ = found;
    if (!found) return nullptr;
  }
  return d_.get();
}

// Call only while a registry exists. If no plane is found the field stays null, so the next call
// searches again.
Object* Data::backgroundField() {
  Data* d = data();
  if (!d->i_BackgroundField) {
    auto* plane = Engine::Current()->FindObjectOfType<ArBackgroundPlane>();
    d->i_BackgroundField = plane ? plane->object() : nullptr;
  }
  return d->i_BackgroundField.get();
}

namespace {
std::unordered_map<std::type_index, Ref<Component>>& Caches() {
  static std::unordered_map<std::type_index, Ref<Component>> caches;
  return caches;
}
}  // namespace

// A type asked for the first time gets an empty handle.
Ref<Component>& Data::CacheFor(std::type_index type) { return Caches()[type]; }

void Data::ResetClassState() {
  d_.reset();
  Caches().clear();
  isFirstPlay_ = false;
  PageLoader::isMoviePlay = false;
}

}  // namespace arbook
