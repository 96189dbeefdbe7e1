#include "platform/ui/ui_layout.h"

#include "platform/ui/grid_layout.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"

namespace arbook {

UiLayout::UiLayout(Engine& engine) : engine_(engine) { engine_.AddHook(FramePhase::Layout, this); }

UiLayout::~UiLayout() { engine_.RemoveHook(FramePhase::Layout, this); }

void UiLayout::Run() { LayoutScenes(engine_); }

void UiLayout::LayoutScenes(Engine& engine) {
  for (Scene* s : engine.scenes().LoadedScenes()) {
    // A pass may not add or remove roots, but walk by index all the same.
    for (int i = 0; i < s->rootCount(); ++i) LayoutTree(*s->GetRoot(i));
  }
}

void UiLayout::LayoutTree(Object& root) {
  // Grids first, parents before children, since a grid sizes the cells nested grids fill.
  for (GridLayout* g : root.GetComponentsInChildren<GridLayout>())
    if (g->isActiveAndEnabled()) g->Arrange();
  for (ScrollRect* s : root.GetComponentsInChildren<ScrollRect>())
    if (s->isActiveAndEnabled()) s->Clamp();
  for (Text* t : root.GetComponentsInChildren<Text>())
    if (t->isActiveAndEnabled()) t->UpdateLayout();
}

}  // namespace arbook
