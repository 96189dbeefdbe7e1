#pragma once
// The sim kit's object tracker: keeps whether it runs (and every start and stop, for tests)
// and makes the target objects of the data sets it activates.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/services/object_tracker.h"
#include "platform/services/trackable.h"

namespace arbook {

class Scene;

class SimObjectTracker : public ObjectTracker {
 public:
  // Target objects become roots of the scene `targetScene` names (the AR camera's scene), or
  // of the active scene when it gives none.
  explicit SimObjectTracker(std::function<Scene*()> targetScene) : targetScene_(std::move(targetScene)) {}

  std::shared_ptr<DataSet> CreateDataSet() override;
  bool ActivateDataSet(const std::shared_ptr<DataSet>& dataSet) override;
  bool Start() override;
  void Stop() override;
  bool IsActive() const override { return active_; }

  // Live trackables in the order they were made.
  std::vector<Trackable*> Trackables() const;
  // Every Start and Stop in order ("start", "stop").
  const std::vector<std::string>& history() const { return history_; }

 private:
  std::function<Scene*()> targetScene_;
  bool active_ = false;
  std::vector<std::string> history_;
  std::vector<std::shared_ptr<DataSet>> activeSets_;
  std::vector<Ref<Trackable>> trackables_;
};

}  // namespace arbook
