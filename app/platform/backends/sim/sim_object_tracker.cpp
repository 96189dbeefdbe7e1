/*
 * Turns loaded data sets into trackable objects and logs starts and stops. Activation makes one
 * object per target whether or not the tracker is running.
 */
#include "platform/backends/sim/sim_object_tracker.h"

#include "platform/backends/sim/sim_data_set.h"
#include "platform/engine/object.h"
#include "platform/engine/scene.h"
#include "platform/services/application.h"

namespace arbook {

std::shared_ptr<DataSet> SimObjectTracker::CreateDataSet() {
  return std::make_shared<SimDataSet>(Application::assetsPath());
}

bool SimObjectTracker::ActivateDataSet(const std::shared_ptr<DataSet>& dataSet) {
  auto* set = dynamic_cast<SimDataSet*>(dataSet.get());
  // Refuses a foreign kind of data set, one not loaded, and one already active, which would
  // otherwise get its objects twice.
  if (!set || !set->loaded() || set->active) return false;
  set->active = true;
  // Shares ownership, so the set outlives the caller's own pointer.
  activeSets_.push_back(dataSet);
  // Asked for at activation, so the objects go to the scene the camera is in at that moment.
  Scene* scene = targetScene_ ? targetScene_() : nullptr;
  for (const ArTarget& target : set->targets()) {
    // The engine's default name for a new object, which the app looks for.
    Object* obj = scene ? scene->CreateRoot("New Game Object") : Object::Create("New Game Object");
    auto* trackable = obj->AddComponent<Trackable>();
    trackable->SetTarget(target.name, target.size);
    trackables_.push_back(trackable);
  }
  return true;
}

bool SimObjectTracker::Start() {
  active_ = true;
  history_.push_back("start");
  return true;
}

void SimObjectTracker::Stop() {
  active_ = false;
  history_.push_back("stop");
}

std::vector<Trackable*> SimObjectTracker::Trackables() const {
  std::vector<Trackable*> out;
  // A reference tests false once its trackable is destroyed, so dead entries are skipped but not
  // removed.
  for (const auto& t : trackables_)
    if (t) out.push_back(t.get());
  return out;
}

}  // namespace arbook
