#pragma once
// Canvas: an overlay canvas. The rectangle of its object is the whole screen (pixels, origin
// bottom left), so every UI rectangle under it is placed in screen space. Canvases are drawn and
// hit-tested by sortingOrder (higher on top; equal orders in hierarchy order). A canvas under
// another canvas is a drawing group of it: with overrideSorting it is drawn and hit-tested at
// its own sortingOrder, otherwise in its parent canvas's hierarchy order.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace arbook {

class RectTransform;

class Canvas : public Component {
 public:
  // What a copy takes over.
  struct Settings {
    int sortingOrder = 0;
    bool overrideSorting = false;
    // A screen size given to this canvas, which then no longer follows the default.
    bool sizeSet = false;
    Vector2 size{};
    friend bool operator==(const Settings&, const Settings&) = default;
  };

  const char* Kind() const override { return "Canvas"; }
  const Settings& settings() const { return settings_; }

  // The screen size a new root canvas takes unless it is given one; the host sets it from its
  // window or --screen before building scenes.
  static Vector2 defaultScreenSize();
  static void SetDefaultScreenSize(Vector2 size);

  // A new object with a RectTransform and a Canvas, the rectangle standing for the screen.
  static Canvas* CreateObject(std::string name, Object* parent = nullptr);

  int sortingOrder() const { return settings_.sortingOrder; }
  void SetSortingOrder(int order) { settings_.sortingOrder = order; }
  bool overrideSorting() const { return settings_.overrideSorting; }
  void SetOverrideSorting(bool on) { settings_.overrideSorting = on; }

  // A root canvas (no canvas above it) stands for the screen.
  bool isRootCanvas() const;
  // The outermost canvas above or at this one.
  Canvas* rootCanvas();
  Vector2 screenSize() const;
  // Resizes the screen this root canvas stands for (a window resize, a test's portrait size).
  void SetScreenSize(Vector2 size);
  bool CloneTo(Object& target) const override;

 protected:
  void OnCreate() override;

 private:
  void ApplyScreen();
  Settings settings_;
};

// The nearest canvas at or above obj, or null.
Canvas* CanvasOf(const Object* obj);

}  // namespace arbook
