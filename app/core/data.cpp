#include "core/data.h"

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

Object* Data::backgroundField() {
  Data* d = data();
  if (!d->i_BackgroundField) {
    auto* plane = Engine::Current()->FindObjectOfType<ArBackgroundPlane>();
    d->i_BackgroundField = plane ? plane->object() : nullptr;
  }
  return d->i_BackgroundField.get();
}

void Data::ResetClassState() {
  d_.reset();
  for (auto& c : controllers_) c.reset();
  isFirstPlay_ = false;
}

}  // namespace arbook
