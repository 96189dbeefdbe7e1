/*
 * Loads a target database by reading its target list and its feature file into locals, and moves
 * both out only once they are known to agree.
 */
#include "platform/backends/opencv/opencv_data_set.h"

#include <fstream>
#include <sstream>

#include "platform/engine/diagnostics.h"

namespace arbook::opencv {

bool LoadTargetDatabase(const std::string& dir, std::vector<ArTarget>& list, std::vector<TargetFeatures>& features,
                        std::string& error) {
  std::ifstream in(dir + "/targets.txt", std::ios::binary);
  if (!in) {
    error = "cannot read " + dir + "/targets.txt";
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  auto parsed = ParseTargetList(text.str(), &error);
  if (!parsed) return false;
  std::vector<TargetFeatures> read;
  if (!ReadFeatureFile(dir + "/" + kFeatureFileName, read, error)) return false;
  // The two files must describe the same targets, or the kits would disagree.
  bool same = parsed->size() == read.size();
  // Order counts, since a detection names its target by index: A, B against B, A fails. Unequal
  // sizes leave `same` false, so the loop never indexes past the shorter list.
  for (size_t i = 0; same && i < read.size(); ++i) same = (*parsed)[i].name == read[i].name;
  if (!same) {
    error = "targets.txt and the feature file list different targets";
    return false;
  }
  list = std::move(*parsed);
  features = std::move(read);
  return true;
}

bool OpenCvDataSet::Load(const std::string& name) {
  std::string error;
  auto folder = TargetDatabaseFolder(assetsDir_, name);
  std::vector<ArTarget> list;
  std::vector<TargetFeatures> features;
  if (!folder) error = "not a database name";
  // Without a folder the test stops before the dereference and keeps the reason set above.
  if (!folder || !LoadTargetDatabase(*folder, list, features, error)) {
    Diagnostics::Report("AR kit: data set " + name + ": " + error);
    return false;
  }
  // Reached only on success, so a failed reload keeps the earlier name, lists and loaded flag.
  name_ = name;
  targets_ = std::move(list);
  features_ = std::move(features);
  loaded_ = true;
  return true;
}

}  // namespace arbook::opencv
