#pragma once
// Runs a recognizer over the bench's views on several threads (one recognizer per thread) and
// says, per view, whether the right target was found, whether another was, and how far the
// found corners lie from the true ones.
#include <array>
#include <functional>
#include <vector>

#include "hard_views.h"

namespace arbook::bench_ar {

struct Find {
  int target = -1;
  std::array<cv::Point2f, 4> corners;
};

struct Outcome {
  bool found = false;       // the right target
  bool wrong = false;       // another target (a false positive when the view has none)
  double cornerError = 1;   // mean corner distance over the page's diagonal, when found
};

// A searcher for single pictures; each thread makes its own.
using Searcher = std::function<std::vector<Find>(const cv::Mat& grey)>;
// A searcher over the frames of one sighting, in order; found when any frame finds it.
using SequenceSearcher = std::function<Outcome(const std::vector<HardView>& frames)>;

std::vector<Outcome> RunViews(const std::vector<HardView>& views, const std::function<Searcher()>& make, int threads);
std::vector<Outcome> RunSequences(const std::vector<std::vector<HardView>>& sequences,
                                  const std::function<SequenceSearcher()>& make, int threads);

// The outcome of one picture's finds.
Outcome Judge(const HardView& view, const std::vector<Find>& finds);

}  // namespace arbook::bench_ar
