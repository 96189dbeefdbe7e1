#pragma once
// The AR target database as arbook-targets writes and reads it: a folder holding targets.txt
// (name and printed size per line, which the sim kit reads too) and the recognizer's feature
// file beside it.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/backends/opencv/target_features.h"

namespace arbook::targets {

struct BuildOptions {
  float printedWidth = 0.21f;  // metres: an A4 page's width
  // Printed sizes (width, height in metres) by target name, from an existing target list;
  // a picture named here keeps that size instead of printedWidth and its picture's shape.
  std::map<std::string, std::pair<float, float>> sizes;
};

// Every .png/.jpg picture in `pictureDir` becomes a target named after its file (without the
// extension); pictures whose names are not plain names are refused. The folder `outDir` is
// created; both files are replaced atomically. False with a message on any failure.
bool BuildDatabase(const std::string& pictureDir, const std::string& outDir, const BuildOptions& options,
                   std::string& log, std::string& error);

bool LoadDatabase(const std::string& dir, std::vector<opencv::TargetFeatures>& targets, std::string& error);

}  // namespace arbook::targets
