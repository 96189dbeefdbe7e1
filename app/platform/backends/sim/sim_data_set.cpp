/*
 * Reads a target list from the assets folder and replaces the current name and targets only on
 * success, so a failed load keeps the earlier ones.
 */
#include "platform/backends/sim/sim_data_set.h"

#include "platform/engine/diagnostics.h"

namespace arbook {

bool SimDataSet::Load(const std::string& name) {
  std::string error;
  auto targets = ReadTargetList(assetsDir_, name, &error);
  if (!targets) {
    Diagnostics::Report("sim AR kit: data set " + name + ": " + error);
    return false;
  }
  name_ = name;
  targets_ = std::move(*targets);
  loaded_ = true;
  return true;
}

}  // namespace arbook
