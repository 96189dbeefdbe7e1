/*
 * Turns a folder of pictures into a target list and a feature file, and loads the pair back. Both
 * files come from one pass over the sorted pictures, so entry i of one describes the same target
 * as entry i of the other, and the loader insists on that. Building handles all pictures in memory
 * before it writes, so a refused picture leaves the output folder untouched.
 */
#include "targets/target_database.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <opencv2/imgcodecs.hpp>

#include "platform/backends/opencv/target_feature_builder.h"
#include "platform/engine/atomic_file.h"
#include "platform/services/ar_target_list.h"

namespace arbook::targets {

namespace fs = std::filesystem;

bool BuildDatabase(const std::string& pictureDir, const std::string& outDir, const BuildOptions& options,
                   std::string& log, std::string& error) {
  std::error_code ec;
  std::vector<fs::path> pictures;
  for (const auto& entry : fs::directory_iterator(pictureDir, ec)) {
    std::string ext = entry.path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (entry.is_regular_file() && (ext == ".png" || ext == ".jpg" || ext == ".jpeg")) pictures.push_back(entry.path());
  }
  if (ec) {
    error = "cannot read " + pictureDir + ": " + ec.message();
    return false;
  }
  if (pictures.empty()) {
    error = "no target pictures (.png, .jpg) in " + pictureDir;
    return false;
  }
  // Directory order is unspecified; sorting gives the targets the same positions on each run.
  std::sort(pictures.begin(), pictures.end());
  std::vector<opencv::TargetFeatures> targets;
  std::ostringstream list;
  list << "# name width height (printed size in metres)\n";
  for (const auto& path : pictures) {
    const std::string name = path.stem().string();
    // The name is written unquoted as the first field of a space-separated line in targets.txt.
    if (!opencv::IsValidTargetName(name)) {
      error = "not a plain target name: " + path.filename().string();
      return false;
    }
    // imread reports failure by returning an empty matrix, not by throwing.
    cv::Mat picture = cv::imread(path.string(), cv::IMREAD_GRAYSCALE);
    if (picture.empty()) {
      error = "cannot read the picture " + path.string();
      return false;
    }
    const auto size = options.sizes.find(name);
    const float width = size != options.sizes.end() ? size->second.first : options.printedWidth;
    auto features = opencv::BuildTargetFeatures(picture, name, width);
    // One picture with fewer than 50 keypoints fails the whole build; it is not skipped.
    if (features.keypoints.size() < 50) {
      error = name + ": too little texture to recognise (" + std::to_string(features.keypoints.size()) + " keypoints)";
      return false;
    }
    // A listed size is used as it stands, even if its shape differs from the picture's. Otherwise
    // a picture of 1000 x 1414 pixels at width 0.21 gets height 0.2969. The float width comes
    // first, so there is no integer division.
    const float height = size != options.sizes.end() ? size->second.second : width * picture.rows / picture.cols;
    char line[160];
    std::snprintf(line, sizeof line, "%s %.4f %.4f\n", name.c_str(), width, height);
    list << line;
    log += name + ": " + std::to_string(features.keypoints.size()) + " keypoints\n";
    targets.push_back(std::move(features));
  }
  if (!MakeDirectories(outDir)) {
    error = "cannot create " + outDir;
    return false;
  }
  if (!opencv::WriteFeatureFile(outDir + "/" + opencv::kFeatureFileName, targets, error)) return false;
  if (!WriteFileAtomically(outDir + "/targets.txt", list.str())) {
    error = "cannot write " + outDir + "/targets.txt";
    return false;
  }
  return true;
}

// Only the feature data is handed back; the list serves as a check on it. After a false return
// targets may already be filled, so callers must not use it.
bool LoadDatabase(const std::string& dir, std::vector<opencv::TargetFeatures>& targets, std::string& error) {
  std::string text;
  if (!ReadWholeFile(dir + "/targets.txt", text)) {
    error = "cannot read " + dir + "/targets.txt";
    return false;
  }
  auto list = ParseTargetList(text, &error);
  if (!list) return false;
  if (!opencv::ReadFeatureFile(dir + "/" + opencv::kFeatureFileName, targets, error)) return false;
  // The two files must describe the same targets, or the kits would disagree.
  if (list->size() != targets.size()) {
    error = "targets.txt and the feature file list different targets";
    return false;
  }
  // Names are compared by position, so the same targets in another order are refused too. The size
  // check above keeps both indexes in range.
  for (size_t i = 0; i < targets.size(); ++i)
    if ((*list)[i].name != targets[i].name) {
      error = "targets.txt and the feature file list different targets";
      return false;
    }
  return true;
}

}  // namespace arbook::targets
