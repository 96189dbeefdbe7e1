#pragma once
// arbook's recognizer beside the plain ORB pipeline and SIFT on the bench's own views: the
// mixed set, the three hard buckets, the negatives and five-frame sightings of a moving page,
// printed as one table; and the search time of a 640x480 frame on one core beside the ORB
// pipeline's.
#include <vector>

#include <opencv2/core.hpp>

#include "platform/backends/opencv/target_features.h"

namespace arbook::bench_ar {

struct ComparisonFigures {
  double found = 0, siftFound = 0;           // mixed set, share of views
  int falsePositives = 0;                    // arbook, negatives and wrong targets of every set
  double cornersWithin2 = 0;                 // share of arbook's finds in the mixed set
  double small = 0, steep = 0, motion = 0;   // arbook's buckets
  double moving = 0;                         // five-frame sightings found
  double searchSeconds = 0, orbSeconds = 0;  // one 640x480 frame, one core
};

// `baselines` false leaves the ORB and SIFT columns out (a quick run while tuning arbook).
ComparisonFigures RunComparison(const std::vector<cv::Mat>& pictures, const std::vector<opencv::TargetFeatures>& features,
                                bool baselines = true);

}  // namespace arbook::bench_ar
