#pragma once
// ObjectTracker: the AR kit's tracker of image targets. It holds the activated data sets and,
// while it runs, recognises their targets; while it is stopped no target is recognised and
// no status change arrives.
#include <memory>

#include "platform/services/data_set.h"

namespace arbook {

class ObjectTracker {
 public:
  virtual ~ObjectTracker() = default;

  virtual std::shared_ptr<DataSet> CreateDataSet() = 0;
  // Makes a new scene object named "New Game Object" with a Trackable for every target of a
  // loaded data set, in the database's order; false for a data set that is not loaded or
  // already active.
  virtual bool ActivateDataSet(const std::shared_ptr<DataSet>& dataSet) = 0;
  // True when the tracker runs afterwards.
  virtual bool Start() = 0;
  virtual void Stop() = 0;
  virtual bool IsActive() const = 0;
};

}  // namespace arbook
