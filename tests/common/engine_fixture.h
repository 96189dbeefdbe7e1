#pragma once
// EngineFixture: an engine with the UI events, layout and microphone phases installed, one
// overlay canvas of a chosen screen size, and helpers to place UI rectangles and drive the
// primary pointer one frame at a time.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/canvas.h"
#include "common/tap.h"
#include "platform/engine/engine.h"
#include "platform/media/microphone_poll_hook.h"
#include "platform/ui/event_system.h"
#include "platform/engine/object.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_layout.h"

namespace arbook::testing {

class EngineFixture : public ::testing::Test {
 protected:
  // Destroyed in reverse order: the hooks go before the engine.
  Engine engine;
  EventSystem events{engine};
  UiLayout layout{engine};
  MicrophonePollHook microphone{engine};
  Canvas* canvas = nullptr;
  float dt = 1.0f / 60;

  explicit EngineFixture(Vector2 screen = {1080, 1920}) { canvas = MakeCanvas(screen); }

  Canvas* MakeCanvas(Vector2 screen, std::string name = "Canvas") {
    Canvas* c = Canvas::CreateObject(std::move(name));
    c->SetScreenSize(screen);
    return c;
  }
  Object* canvasObject() const { return canvas->object(); }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.Step(dt);
  }

  // A UI object under parent (the canvas by default) by anchors and offsets.
  Object* AddRect(const std::string& name, Vector2 anchorMin, Vector2 anchorMax, Vector2 offsetMin,
                  Vector2 offsetMax, Object* parent = nullptr) {
    Object* obj = engine.CreateObject(name, parent ? parent : canvasObject());
    auto* rt = obj->AddComponent<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->offsetMin = offsetMin;
    rt->offsetMax = offsetMax;
    return obj;
  }
  // A fixed box whose lower-left corner lies (x, y) pixels from the parent's lower-left corner.
  Object* AddBox(const std::string& name, float x, float y, float w, float h, Object* parent = nullptr) {
    return AddRect(name, {0, 0}, {0, 0}, {x, y}, {x + w, y + h}, parent);
  }
  // Fills the parent.
  Object* AddFill(const std::string& name, Object* parent = nullptr) {
    return AddRect(name, {0, 0}, {1, 1}, {0, 0}, {0, 0}, parent);
  }

  // Pointer: each call is one frame.
  void PointerDown(Vector2 p) {
    engine.input().SetPointer(p, true);
    Step();
  }
  void PointerMove(Vector2 p) {
    engine.input().SetPointer(p, true);
    Step();
  }
  void PointerUp(Vector2 p) {
    engine.input().SetPointer(p, false);
    Step();
  }
  void PointerUp() { PointerUp(engine.input().pointerPosition()); }
  // Down in one frame, up in the next, at the same point.
  void Tap(Vector2 p) {
    test::TapAt(engine.input(), p, [this] { Step(); });
  }
  static Vector2 CentreOf(Object* obj) { return RectTransformOf(obj)->ScreenRect().center(); }
  void Tap(Object* obj) { Tap(CentreOf(obj)); }
};

}  // namespace arbook::testing
