/*
 * Keeps a shadow's settings and, when one really changes, dirties the vertices of the graphic on
 * the same object so that it is drawn anew.
 */
#include "platform/ui/shadow.h"

#include "platform/ui/graphic.h"
#include "platform/engine/object.h"

namespace arbook {

void Shadow::SetEffectColor(const Color& c) {
  if (settings_.effectColor == c) return;
  settings_.effectColor = c;
  MarkGraphic();
}

void Shadow::SetEffectDistance(Vector2 d) {
  if (settings_.effectDistance == d) return;
  settings_.effectDistance = d;
  MarkGraphic();
}

void Shadow::SetUseGraphicAlpha(bool on) {
  if (settings_.useGraphicAlpha == on) return;
  settings_.useGraphicAlpha = on;
  MarkGraphic();
}

// Does nothing without an object or a graphic, so the settings can be changed before either
// exists.
void Shadow::MarkGraphic() {
  if (object())
    if (Graphic* g = object()->GetComponent<Graphic>()) g->SetVerticesDirty();
}

bool Shadow::CloneTo(Object& target) const {
  auto* s = target.AddComponent<Shadow>();
  s->settings_ = settings_;
  s->SetEnabled(enabled());
  return true;
}

}  // namespace arbook
