#include "core/data.h"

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

Object* Data::backgroundField() {
  Data* d = data();
  if (!d->i_BackgroundField) {
    auto* plane = Engine::Current()->FindObjectOfType<ArBackgroundPlane>();
    d->i_BackgroundField = plane ? plane->object() : nullptr;
  }
  return d->i_BackgroundField.get();
}

PageLoader* Data::pageLoader() {
  // Not cached: the scan screen comes and goes with the screens.
  return Engine::Current() ? Engine::Current()->FindObjectOfType<PageLoader>() : nullptr;
}

void Data::ResetClassState() {
  d_.reset();
  for (auto& c : controllers_) c.reset();
  isFirstPlay_ = false;
}

}  // namespace arbook
