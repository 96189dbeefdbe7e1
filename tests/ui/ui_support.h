#pragma once
// Test doubles for the UI suites: a component that records every pointer event it hears.
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/ui/pointer_events.h"

namespace arbook::testing {

struct EventLog {
  std::vector<std::string> lines;
  void Add(const std::string& s) { lines.push_back(s); }
};

class PointerRecorder : public Component,
                        public PointerDownHandler,
                        public PointerUpHandler,
                        public PointerClickHandler {
 public:
  explicit PointerRecorder(EventLog* log) : log_(log) {}
  void OnPointerDown(PointerEventData&) override { log_->Add(object()->name + ".down"); }
  void OnPointerUp(PointerEventData& d) override { log_->Add(object()->name + (d.canceled ? ".cancel" : ".up")); }
  void OnPointerClick(PointerEventData&) override { log_->Add(object()->name + ".click"); }

 private:
  EventLog* log_;
};

class DragRecorder : public Component, public BeginDragHandler, public DragHandler, public EndDragHandler {
 public:
  explicit DragRecorder(EventLog* log) : log_(log) {}
  void OnBeginDrag(PointerEventData&) override { log_->Add(object()->name + ".begin"); }
  void OnDrag(PointerEventData& d) override {
    log_->Add(object()->name + ".drag");
    lastDelta = d.delta;
  }
  void OnEndDrag(PointerEventData& d) override { log_->Add(object()->name + (d.canceled ? ".endCancel" : ".end")); }
  Vector2 lastDelta;

 private:
  EventLog* log_;
};

using Lines = std::vector<std::string>;

}  // namespace arbook::testing
