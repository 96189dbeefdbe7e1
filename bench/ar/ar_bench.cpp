// bench_ar: frames per second of the image-target pipeline on 640x480 frames on one core.
//   searching          40 targets in the data set, nothing in view to track (every frame searched)
//   tracking           one page moving in view, followed frame to frame (search every 8th frame)
//   detect-every-frame the same frames, searched afresh every frame without tracking
//   search 1000        the search time with 1000 targets (40 plus synthetic ones) against 40,
//                      and the share of views recognised with each.
//   against the standard pipelines: the plain OpenCV ORB pipeline and SIFT in the same shape
//                      on the bench's own hard views (comparison.h), and the search time
//                      beside the ORB pipeline's.
#include <opencv2/core.hpp>
#include <opencv2/core/utility.hpp>

#include <cmath>
#include <cstdio>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "common/ratio.h"
#include "comparison.h"
#include "platform/backends/opencv/target_feature_builder.h"
#include "platform/backends/opencv/target_pipeline.h"
#include "recognition/synthetic_views.h"

using namespace arbook;
using namespace arbook::testing;

namespace {

// Target pictures and their features, built on every core (set-up, not measured).
void MakeTargets(int first, int count, std::vector<cv::Mat>& pictures, std::vector<opencv::TargetFeatures>& features) {
  pictures.resize(first + count);
  features.resize(first + count);
  const int workers = std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::future<void>> jobs;
  for (int w = 0; w < workers; ++w)
    jobs.push_back(std::async(std::launch::async, [&, w] {
      for (int i = first + w; i < first + count; i += workers) {
        char name[16];
        std::snprintf(name, sizeof name, "T%04d", i);
        pictures[i] = MakeTargetPicture(1000 + i, name);
        features[i] = opencv::BuildTargetFeatures(pictures[i], name, 0.21f);
      }
    }));
  for (auto& j : jobs) j.get();
}

cv::Matx33d Motion(int f) {
  const double a = 0.003 * f;
  const cv::Matx33d toCentre(1, 0, -320, 0, 1, -240, 0, 0, 1), back(1, 0, 320 + 0.8 * f, 0, 1, 240 - 0.3 * f, 0, 0, 1);
  const cv::Matx33d turn(std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a), 0, 0, 0, 1);
  return back * turn * toCentre;
}

// Frames per second of `pipeline` over `frames` (30 fps frame times), the best of three passes.
double Fps(opencv::TargetPipeline& pipeline, const std::vector<cv::Mat>& frames) {
  const double seconds = bench::MedianSeconds(3, [&] {
    pipeline.Reset();
    for (size_t i = 0; i < frames.size(); ++i) pipeline.Process(frames[i], i / 30.0);
  });
  return frames.size() / seconds;
}

// Share of views (one frame each) in which the right target is found.
double Accuracy(const opencv::ImageTargetRecognizer& recognizer, const std::vector<cv::Mat>& pictures, int views,
                double& seconds) {
  ViewMaker maker(3);
  const ViewOptions options;
  int hits = 0;
  seconds = 0;
  for (int v = 0; v < views; ++v) {
    const int target = v % 40;
    const View view = maker.Render(pictures[target], maker.RandomPlacement(pictures[target], options), options);
    const auto a = std::chrono::steady_clock::now();
    const auto found = recognizer.Search(view.grey);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
    for (auto& d : found) hits += d.target == target;
  }
  seconds /= views;
  return double(hits) / views;
}

}  // namespace

int main(int argc, char** argv) {
  // --arbook-only: the comparison without the ORB and SIFT columns, and nothing after it.
  const bool arbookOnly = argc > 1 && std::string(argv[1]) == "--arbook-only";
  std::vector<cv::Mat> pictures;
  std::vector<opencv::TargetFeatures> features;
  MakeTargets(0, 40, pictures, features);
  cv::setNumThreads(1);  // measured on one core

  ViewMaker maker(9);
  ViewOptions options;
  options.maxBlurSigma = 0.8;
  options.maxNoiseSigma = 5;
  const cv::Mat background = maker.Clutter();
  const double f = 576, t = 0.45, distance = f * 800 / (0.6 * 480);
  const cv::Matx33d place = cv::Matx33d(f, 0, 300, 0, f, 250, 0, 0, 1) *
                            cv::Matx33d(std::cos(t), 0, 0, 0, 1, 0, -std::sin(t), 0, distance) *
                            cv::Matx33d(1, 0, -300, 0, 1, -400, 0, 0, 1);
  std::vector<cv::Mat> moving, clutter;
  for (int i = 0; i < 120; ++i) {
    moving.push_back(maker.RenderScene(background, {{&pictures[7], Motion(i) * place}}, 1.0, options).grey);
    clutter.push_back(maker.Clutter());
  }

  auto recognizer40 = std::make_shared<opencv::ImageTargetRecognizer>(features);
  opencv::TargetPipeline tracking(recognizer40);
  opencv::PipelineOptions everyFrame;
  everyFrame.track = false;
  opencv::TargetPipeline detecting(recognizer40, everyFrame);
  opencv::TargetPipeline searching(recognizer40);

  // Make sure the tracking run really tracks.
  tracking.Reset();
  int followed = 0;
  for (size_t i = 0; i < moving.size(); ++i) {
    tracking.Process(moving[i], i / 30.0);
    followed += tracking.tracking() == 1;
  }
  std::printf("tracking: the page followed in %d of %zu frames\n", followed, moving.size());

  const double searchFps = Fps(searching, clutter);
  // Tracking and detecting every frame in turns, so that both see the same load.
  auto pass = [&](opencv::TargetPipeline& p) {
    return [&] {
      for (size_t i = 0; i < moving.size(); ++i) p.Process(moving[i], i / 30.0);
    };
  };
  const auto turns = bench::MedianSecondsInTurns(
      3, {{[&] { tracking.Reset(); }, pass(tracking)}, {[&] { detecting.Reset(); }, pass(detecting)}});
  const double trackFps = moving.size() / turns[0], detectFps = moving.size() / turns[1];
  std::printf("searching, 40 targets: %.1f fps (nothing in view, every frame searched)\n", searchFps);
  bench::PrintPair("tracking one page (fps)", trackFps, "detect every frame", detectFps, "fps");

  const bench_ar::ComparisonFigures versus = bench_ar::RunComparison(pictures, features, !arbookOnly);
  cv::setNumThreads(1);
  if (arbookOnly) return 0;

  MakeTargets(40, 960, pictures, features);
  cv::setNumThreads(1);
  const opencv::ImageTargetRecognizer recognizer1000(features);
  double seconds40 = 0, seconds1000 = 0;
  const double accuracy40 = Accuracy(*recognizer40, pictures, 200, seconds40);
  const double accuracy1000 = Accuracy(recognizer1000, pictures, 200, seconds1000);
  bench::PrintPair("search time, 1000 targets", seconds1000, "40 targets", seconds40);
  bench::PrintPair("views recognised, 1000 targets", accuracy1000, "40 targets", accuracy40, "");

  std::printf("mixed views found: arbook %.1f %%, SIFT %.1f %%; false positives %d; corners within 2 %% of the "
              "diagonal in %.1f %% of the found\n",
              100 * versus.found, 100 * versus.siftFound, versus.falsePositives, 100 * versus.cornersWithin2);
  bench::PrintPair("search, one 640x480 frame", versus.searchSeconds, "ORB pipeline", versus.orbSeconds);
  bool ok = bench::Ratio("ar_search_fps_vs_orb_pipeline", versus.orbSeconds / versus.searchSeconds, ">=", 10);
  ok = bench::Ratio("ar_accuracy_vs_sift", versus.found / std::max(1e-9, versus.siftFound), ">=", 1.3) && ok;
  ok = bench::Ratio("ar_found_mixed", versus.found, ">=", 0.85) && ok;
  ok = bench::Ratio("ar_false_positives", versus.falsePositives, "<=", 0) && ok;
  ok = bench::Ratio("ar_corners_within_2_percent", versus.cornersWithin2, ">=", 0.95) && ok;
  ok = bench::Ratio("ar_found_pages_60_100_px", versus.small, ">=", 0.70) && ok;
  ok = bench::Ratio("ar_found_tilt_65_70", versus.steep, ">=", 0.70) && ok;
  ok = bench::Ratio("ar_found_motion_blur_12_16_px", versus.motion, ">=", 0.70) && ok;
  ok = bench::Ratio("ar_found_moving_page_5_frames", versus.moving, ">=", 0.97) && ok;
  ok = bench::Ratio("ar_tracking_vs_detect_every_frame", trackFps / detectFps, ">=", 4) && ok;
  ok = bench::Ratio("ar_search_1000_vs_40_targets", seconds1000 / seconds40, "<=", 2) && ok;
  ok = bench::Ratio("ar_accuracy_1000_vs_40_targets", accuracy1000 / std::max(1e-9, accuracy40), ">=", 0.99) && ok;
  return ok ? 0 : 1;
}
