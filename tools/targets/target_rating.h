#pragma once
// How well each target picture will be recognised, 0 to 100, for a publisher choosing
// pictures: how many keypoints it offers and how evenly they cover it, how many of them come
// back when the picture is seen tilted and smaller (the builder's own warps), and how far it
// stands from the nearest other target (pictures that share much of their detail are named as
// look-alike pairs: either may be taken for the other when half covered).
#include <string>
#include <utility>
#include <vector>

#include <opencv2/core.hpp>

namespace arbook::targets {

struct TargetRating {
  std::string name;
  int score = 0;             // 0 to 100
  int keypoints = 0;         // found in the picture at the size of a page filling the frame
  double spread = 0;         // share of an 8 x 8 grid over the picture holding keypoints
  double repeatability = 0;  // share of keypoints found again under the warps
  double similarity = 0;     // share of its descriptors closely matched in the nearest target
  std::string nearest;       // that target ("" when there is no other)
};

// Pictures are 8-bit grey or BGR, names one per picture.
std::vector<TargetRating> RateTargets(const std::vector<cv::Mat>& pictures, const std::vector<std::string>& names);

// Pairs that share far more detail than pictures of the set usually do (and at least this
// share), each pair once, names in order.
inline constexpr double kLookAlikeSimilarity = 0.12;
std::vector<std::pair<std::string, std::string>> LookAlikes(const std::vector<TargetRating>& ratings);

}  // namespace arbook::targets
