#pragma once
// A stand-in app's one component: starts the installed AR kit on the target list "Books" of the
// assets folder with the tracker running, and names each target object after its target.
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/service.h"
#include "platform/services/ar_kit.h"
#include "platform/services/trackable.h"

namespace arbook::headless {

class TrackerOn : public Component {
 public:
  const char* Kind() const override { return "TrackerOn"; }

 protected:
  void OnCreate() override {
    ArKit& kit = Service<ArKit>::Current();
    kit.EnableCamera(*object());
    kit.Init();
    auto set = kit.GetObjectTracker()->CreateDataSet();
    if (!set->Load("Books") || !kit.GetObjectTracker()->ActivateDataSet(set)) return;
    for (Trackable* t : kit.GetTrackables()) t->object()->name = t->targetName();
    kit.GetObjectTracker()->Start();
  }
};

}  // namespace arbook::headless
