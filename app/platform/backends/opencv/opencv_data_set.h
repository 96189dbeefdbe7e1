#pragma once
// The OpenCV kit's data set: a target database folder of the app's assets holding targets.txt
// and the recognizer's feature file beside it. Both must load and list the same targets in the
// same order; anything else fails the load and leaves the data set empty.
#include <memory>
#include <string>
#include <vector>

#include "platform/backends/opencv/target_features.h"
#include "platform/services/ar_target_list.h"
#include "platform/services/data_set.h"

namespace arbook::opencv {

// Reads both files of the database folder `dir`; false with a reason on any fault.
bool LoadTargetDatabase(const std::string& dir, std::vector<ArTarget>& list, std::vector<TargetFeatures>& features,
                        std::string& error);

class OpenCvDataSet : public DataSet {
 public:
  explicit OpenCvDataSet(std::string assetsDir) : assetsDir_(std::move(assetsDir)) {}

  bool Load(const std::string& name) override;
  const std::string& name() const override { return name_; }

  bool loaded() const { return loaded_; }
  const std::vector<ArTarget>& targets() const { return targets_; }
  const std::vector<TargetFeatures>& features() const { return features_; }
  bool active = false;

 private:
  std::string assetsDir_;
  std::string name_;
  bool loaded_ = false;
  std::vector<ArTarget> targets_;
  std::vector<TargetFeatures> features_;
};

}  // namespace arbook::opencv
