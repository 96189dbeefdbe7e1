#pragma once
// UiLayout: the layout pass of the frame, over the active objects of every loaded scene: grid
// layouts place their children first (parents before children), then scroll rects clamp their
// content, then texts lay out for their rectangles, so best-fit sizes are known from here on.
// It installs itself as the engine's Layout hook.
#include "platform/engine/engine.h"

namespace arbook {

class UiLayout : public FrameHook {
 public:
  explicit UiLayout(Engine& engine);
  ~UiLayout() override;
  UiLayout(const UiLayout&) = delete;
  UiLayout& operator=(const UiLayout&) = delete;

  void Run() override;
  // The pass over every loaded scene, as the frame runs it.
  static void LayoutScenes(Engine& engine);
  // The pass over one subtree (its active part).
  static void LayoutTree(Object& root);

 private:
  Engine& engine_;
};

}  // namespace arbook
