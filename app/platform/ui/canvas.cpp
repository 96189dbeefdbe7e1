/*
 * Sizes the outermost canvas of an object tree to the screen and lets nested canvases read that
 * size from it. ApplyScreen copies the canvas's own size, or else the shared default, into the
 * RectTransform, and screenSize reads it back through the root.
 */
#include "platform/ui/canvas.h"

#include "platform/engine/object.h"
#include "platform/ui/rect_transform.h"

namespace arbook {

namespace {
Vector2& DefaultSize() {
  static Vector2 size{1080, 1920};
  return size;
}
}  // namespace

Vector2 Canvas::defaultScreenSize() { return DefaultSize(); }
// A root that already took the default keeps its copied size until ApplyScreen runs on it again.
void Canvas::SetDefaultScreenSize(Vector2 size) { DefaultSize() = size; }

Canvas* Canvas::CreateObject(std::string name, Object* parent) {
  Object* obj = Object::Create(std::move(name), parent);
  // ApplyScreen does nothing without a RectTransform, so one must exist before it is called below.
  if (!RectTransformOf(obj)) obj->AddComponent<RectTransform>();
  Canvas* canvas = obj->AddComponent<Canvas>();
  canvas->ApplyScreen();
  return canvas;
}

bool Canvas::isRootCanvas() const {
  Object* o = object();
  if (!o) return false;
  for (Object* p = o->parent(); p; p = p->parent())
    if (p->GetComponent<Canvas>()) return false;
  return true;
}

Canvas* Canvas::rootCanvas() {
  Canvas* root = this;
  if (!object()) return root;
  for (Object* p = object()->parent(); p; p = p->parent())
    if (auto* c = p->GetComponent<Canvas>()) root = c;
  return root;
}

Vector2 Canvas::screenSize() const {
  if (object()) {
    Canvas* root = const_cast<Canvas*>(this)->rootCanvas();
    RectTransform* rt = RectTransformOf(root->object());
    if (rt && rt->isScreenRoot) return rt->screenSize;
  }
  return settings_.sizeSet ? settings_.size : defaultScreenSize();
}

void Canvas::SetScreenSize(Vector2 size) {
  settings_.size = size;
  settings_.sizeSet = true;
  ApplyScreen();
}

void Canvas::OnCreate() { ApplyScreen(); }

void Canvas::ApplyScreen() {
  RectTransform* rt = object() ? RectTransformOf(object()) : nullptr;
  // Nested canvases stop here and never become screen roots.
  if (!rt || !isRootCanvas()) return;
  rt->isScreenRoot = true;
  rt->screenSize = settings_.sizeSet ? settings_.size : defaultScreenSize();
}

bool Canvas::CloneTo(Object& target) const {
  auto* c = target.AddComponent<Canvas>();
  c->settings_ = settings_;
  c->SetEnabled(enabled());
  return true;
}

Canvas* CanvasOf(const Object* obj) { return obj ? obj->GetComponentInParent<Canvas>() : nullptr; }

}  // namespace arbook
