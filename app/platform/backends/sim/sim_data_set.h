#pragma once
// The sim kit's data set: the target list of a database in the app's assets (ar_target_list.h).
#include <string>
#include <vector>

#include "platform/services/ar_target_list.h"
#include "platform/services/data_set.h"

namespace arbook {

class SimDataSet : public DataSet {
 public:
  // Databases are read from assetsDir.
  explicit SimDataSet(std::string assetsDir) : assetsDir_(std::move(assetsDir)) {}

  bool Load(const std::string& name) override;
  const std::string& name() const override { return name_; }

  bool loaded() const { return loaded_; }
  const std::vector<ArTarget>& targets() const { return targets_; }
  bool active = false;

 private:
  std::string assetsDir_;
  std::string name_;
  bool loaded_ = false;
  std::vector<ArTarget> targets_;
};

}  // namespace arbook
