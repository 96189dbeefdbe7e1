#include "platform/ui/shadow.h"

#include "platform/ui/graphic.h"
#include "platform/engine/object.h"

namespace arbook {

void Shadow::SetEffectColor(const Color& c) {
  if (effectColor_ == c) return;
  effectColor_ = c;
  MarkGraphic();
}

void Shadow::SetEffectDistance(Vector2 d) {
  if (effectDistance_ == d) return;
  effectDistance_ = d;
  MarkGraphic();
}

void Shadow::SetUseGraphicAlpha(bool on) {
  if (useGraphicAlpha_ == on) return;
  useGraphicAlpha_ = on;
  MarkGraphic();
}

void Shadow::MarkGraphic() {
  if (object())
    if (Graphic* g = object()->GetComponent<Graphic>()) g->SetVerticesDirty();
}

bool Shadow::CloneTo(Object& target) const {
  auto* s = target.AddComponent<Shadow>();
  s->effectColor_ = effectColor_;
  s->effectDistance_ = effectDistance_;
  s->useGraphicAlpha_ = useGraphicAlpha_;
  s->SetEnabled(enabled());
  return true;
}

}  // namespace arbook
