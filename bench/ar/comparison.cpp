/*
 * Scores one recognizer and two baseline pipelines on the same generated views, then times their
 * searches. All scored views are drawn first from one seeded generator, so the order of the draws
 * decides what they show. Each search is wrapped in a factory with a common result type, run over
 * the sets, and its outcomes stored as table rows. The printed table and the returned figures are
 * both computed from those rows, which later code picks by position.
 */
#include "comparison.h"

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <chrono>
#include <cstdlib>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "accuracy_run.h"
#include "common/ratio.h"
#include "baseline_pipeline.h"
#include "hard_views.h"
#include "platform/backends/opencv/target_pipeline.h"
#include "recognition/synthetic_views.h"

namespace arbook::bench_ar {

namespace {

constexpr int kMixed = 400, kNegatives = 100, kBucket = 50, kSequences = 40, kSequenceFrames = 5;

// One table line. The outcome lists are read by view index when the mixed set is split, so they
// must keep the order of the views. orb and sift stay empty when the baselines are off.
struct Row {
  std::string name;
  std::vector<Outcome> ar, orb, sift;
};

// Found views over all views: 3 of 4 gives 0.75. An empty list gives 0, so a column that was left
// out prints as 0.0 %.
double Share(const std::vector<Outcome>& o) {
  int n = 0;
  for (auto& x : o) n += x.found;
  return o.empty() ? 0 : double(n) / o.size();
}

int Wrong(const std::vector<Outcome>& o) {
  int n = 0;
  for (auto& x : o) n += x.wrong;
  return n;
}

// The share is taken over the found views, not all of them: with 10 views, 8 found and 6 of those
// within the limit, the result is 0.75. It is 0 when nothing was found.
double Within(const std::vector<Outcome>& o, double limit) {
  int found = 0, close = 0;
  for (auto& x : o)
    if (x.found) {
      ++found;
      close += x.cornerError <= limit;
    }
  return found ? double(close) / found : 0;
}

std::vector<Find> FromArbook(const std::vector<opencv::TargetDetection>& ds) {
  std::vector<Find> out;
  for (auto& d : ds) out.push_back({d.target, d.corners});
  return out;
}

std::vector<Find> FromBaseline(const std::vector<BaselineFind>& fs) {
  std::vector<Find> out;
  for (auto& f : fs) out.push_back({f.target, f.corners});
  return out;
}

// Mean time of one search. The first call is untimed, which keeps one-off start-up costs out of
// the mean. The list must not be empty, because frames[0] is read and the total is divided by its
// size.
template <class F>
double SecondsPerFrame(const std::vector<cv::Mat>& frames, F&& search) {
  search(frames[0]);
  const auto a = std::chrono::steady_clock::now();
  for (auto& f : frames) search(f);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count() / frames.size();
}

}  // namespace

// Both lists must hold at least 40 entries, and the same index must mean the same target in both,
// since the recognizer is built from the features and the baselines from the pictures.
ComparisonFigures RunComparison(const std::vector<cv::Mat>& allPictures, const std::vector<opencv::TargetFeatures>& allFeatures,
                                bool baselines) {
  const std::vector<cv::Mat> pictures(allPictures.begin(), allPictures.begin() + 40);
  const std::vector<opencv::TargetFeatures> features(allFeatures.begin(), allFeatures.begin() + 40);
  // Printed pages of the same kind that are not in the data set.
  std::vector<cv::Mat> lookAlikes;
  for (int i = 0; i < 12; ++i) lookAlikes.push_back(testing::MakeTargetPicture(50000 + i, "T" + std::to_string(9000 + i)));

  // The maker keeps pointers to both lists, so they have to outlive it. An extra draw anywhere
  // below shifts every view rendered after it and makes the figures incomparable with earlier
  // runs.
  HardViewMaker maker(&pictures, &lookAlikes, 2024);
  ComparisonFigures figures;
  std::vector<HardView> mixed, negatives, small, steep, motion;
  for (int i = 0; i < kMixed; ++i) mixed.push_back(maker.Render(maker.MixedRecipe(true)));
  for (int i = 0; i < kNegatives; ++i) negatives.push_back(maker.Render(maker.MixedRecipe(false)));
  for (int i = 0; i < kBucket; ++i) {
    HardViewRecipe s = maker.MildRecipe();
    const double width = maker.Uniform(60, 100);  // pixels across, portrait pages 3:4
    // Turns a wanted width into the recipe's height share: 75 px across means a page 100 px high,
    // which is about 0.21 of a 480 px frame.
    s.heightShare = width / 0.75 / s.frame.height;
    small.push_back(maker.Render(s));
    // A fresh mild recipe for each bucket, so that the small size does not carry over into the
    // steep view, nor the tilt into the motion view.
    s = maker.MildRecipe();
    s.tiltDegrees = maker.Uniform(65, 70);
    steep.push_back(maker.Render(s));
    s = maker.MildRecipe();
    s.motionPixels = maker.Uniform(12, 16);
    motion.push_back(maker.Render(s));
  }
  // A page moving through five frames: the same desk, a drift and a turn from frame to frame.
  std::vector<std::vector<HardView>> sequences;
  for (int i = 0; i < kSequences; ++i) {
    const HardViewRecipe s = maker.MixedRecipe(true);
    // The placement is drawn once per sequence and passed to Render for each frame. Letting Render
    // draw its own would make the page jump instead of drift.
    const cv::Matx33d start = maker.Placement(s);
    const double vx = maker.Uniform(-12, 12), vy = maker.Uniform(-8, 8), turn = maker.Uniform(-0.02, 0.02);
    std::vector<HardView> frames;
    for (int f = 0; f < kSequenceFrames; ++f) {
      const double cx = s.frame.width / 2.0, cy = s.frame.height / 2.0, a = turn * f;
      // Read from right to left: frame centre to the origin, turn, then back with the drift added.
      // Frame 0 is unmoved; with vx = 12 and turn = 0.02, frame 4 is shifted 48 px and turned 0.08
      // rad.
      const cv::Matx33d move = cv::Matx33d(1, 0, cx + vx * f, 0, 1, cy + vy * f, 0, 0, 1) *
                               cv::Matx33d(std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a), 0, 0, 0, 1) *
                               cv::Matx33d(1, 0, -cx, 0, 1, -cy, 0, 0, 1);
      // The movement goes on the left because start already maps target pixels to frame pixels,
      // and the drift is meant in frame pixels.
      const cv::Matx33d placed = move * start;
      frames.push_back(maker.Render(s, &placed));
    }
    sequences.push_back(std::move(frames));
  }

  // Half the reported hardware threads, held between 1 and 8: 6 gives 3, 32 gives 8, and a report
  // of 0 (unknown) gives 1.
  const int threads = std::clamp(int(std::thread::hardware_concurrency()) / 2, 1, 8);
  // Keeps OpenCV from starting threads of its own inside the parallel runs. The setting is global
  // and still holds for the one-core timing at the end.
  cv::setNumThreads(1);
  // A factory: each call builds a new recognizer, and the returned Searcher keeps it alive through
  // the shared pointer. The two baseline factories below work alike.
  auto arbook = [&] {
    auto r = std::make_shared<opencv::ImageTargetRecognizer>(features);
    return Searcher([r](const cv::Mat& g) { return FromArbook(r->Search(g)); });
  };
  auto orb = [&] {
    auto p = std::make_shared<BaselinePipeline>(BaselinePipeline::Kind::Orb, pictures);
    return Searcher([p](const cv::Mat& g) { return FromBaseline(p->Search(g)); });
  };
  auto sift = [&] {
    auto p = std::make_shared<BaselinePipeline>(BaselinePipeline::Kind::Sift, pictures);
    return Searcher([p](const cv::Mat& g) { return FromBaseline(p->Search(g)); });
  };
  std::vector<Row> rows;
  auto add = [&](const char* name, const std::vector<HardView>& views) {
    rows.push_back({name, RunViews(views, arbook, threads), baselines ? RunViews(views, orb, threads) : std::vector<Outcome>{},
                    baselines ? RunViews(views, sift, threads) : std::vector<Outcome>{}});
  };
  // The order of these calls is relied on below: rows 0 to 4 are mixed, small, steep, motion and
  // negatives, and the moving page is appended as row 5.
  add("mixed", mixed);
  add("pages 60-100 px across", small);
  add("tilt 65-70 degrees", steep);
  add("motion blur 12-16 px", motion);
  add("negatives (no target)", negatives);

  // Sightings: arbook's pipeline as the app runs it (tracking, evidence over frames); the
  // baselines search every frame.
  auto arbookSequence = [&] {
    auto p = std::make_shared<opencv::TargetPipeline>(std::make_shared<opencv::ImageTargetRecognizer>(features));
    return SequenceSearcher([p](const std::vector<HardView>& frames) {
      // One pipeline serves successive sequences, so it is reset before each; time stamps also
      // start again at 0, with frames 1/30 s apart.
      p->Reset();
      Outcome o;
      for (size_t f = 0; f < frames.size(); ++f) {
        p->Process(frames[f].grey, f / 30.0);
        std::vector<Find> finds;
        // The position in states() is used as the target number, and only verified targets count
        // as finds.
        for (size_t t = 0; t < p->states().size(); ++t)
          if (p->states()[t].verified) finds.push_back({int(t), p->states()[t].corners});
        const Outcome one = Judge(frames[f], finds);
        // One outcome for the whole sequence: found if any frame found the page, wrong if any
        // frame was wrong, with the smallest corner error of the frames.
        o.found = o.found || one.found;
        o.wrong = o.wrong || one.wrong;
        o.cornerError = std::min(o.cornerError, one.cornerError);
      }
      return o;
    });
  };
  // Turns a per-view factory into a sequence factory with the same merging rule as above. The
  // factory is captured by value because the returned lambda is used after this call ends.
  auto perFrame = [](std::function<Searcher()> make) {
    return [make] {
      Searcher s = make();
      return SequenceSearcher([s](const std::vector<HardView>& frames) {
        Outcome o;
        for (auto& f : frames) {
          const Outcome one = Judge(f, s(f.grey));
          o.found = o.found || one.found;
          o.wrong = o.wrong || one.wrong;
          o.cornerError = std::min(o.cornerError, one.cornerError);
        }
        return o;
      });
    };
  };
  rows.push_back({"moving page, 5 frames", RunSequences(sequences, arbookSequence, threads),
                  baselines ? RunSequences(sequences, perFrame(orb), threads) : std::vector<Outcome>{},
                  baselines ? RunSequences(sequences, perFrame(sift), threads) : std::vector<Outcome>{}});

  std::printf("%-26s %6s | %-16s | %-16s | %-16s\n", "views (40 targets)", "count", "arbook found/wrong",
              "ORB found/wrong", "SIFT found/wrong");
  for (auto& r : rows)
    std::printf("%-26s %6zu | %6.1f %% %5d   | %6.1f %% %5d   | %6.1f %% %5d\n", r.name.c_str(), r.ar.size(),
                100 * Share(r.ar), Wrong(r.ar), 100 * Share(r.orb), Wrong(r.orb), 100 * Share(r.sift), Wrong(r.sift));
  std::printf("%-26s        | %6.1f %%         | %6.1f %%         | %6.1f %%\n", "mixed: corners within 2 %",
              100 * Within(rows[0].ar, 0.02), 100 * Within(rows[0].orb, 0.02), 100 * Within(rows[0].sift, 0.02));
  // The mixed set split by page size, as the hard cases show there first.
  const double edges[] = {0, 100, 160, 260, 1e9};
  // Lower edges are inclusive and upper ones exclusive, so a 100 px page counts in 100-160. The
  // last edge is printed as 9999.
  for (int b = 0; b < 4; ++b) {
    std::vector<Outcome> ar, sf;
    for (size_t i = 0; i < mixed.size(); ++i)
      if (mixed[i].pageWidthPixels >= edges[b] && mixed[i].pageWidthPixels < edges[b + 1]) {
        ar.push_back(rows[0].ar[i]);
        if (baselines) sf.push_back(rows[0].sift[i]);
      }
    std::printf("  mixed, page %4.0f-%4.0f px   %4zu | %6.1f %%         |                  | %6.1f %%\n", edges[b],
                std::min(edges[b + 1], 9999.0), ar.size(), 100 * Share(ar), 100 * Share(sf));
  }

  figures.found = Share(rows[0].ar);
  figures.siftFound = Share(rows[0].sift);
  // Sums over all rows, so a wrong target in a set that does contain a page counts as well as a
  // find in the negatives.
  for (auto& r : rows) figures.falsePositives += Wrong(r.ar);
  figures.cornersWithin2 = Within(rows[0].ar, 0.02);
  figures.small = Share(rows[1].ar);
  figures.steep = Share(rows[2].ar);
  figures.motion = Share(rows[3].ar);
  figures.moving = Share(rows[5].ar);

  // Search time on one core: 640x480 frames of the negatives' kind (nothing to find, so every
  // frame is searched in full).
  std::vector<cv::Mat> frames;
  // A separate generator with its own seed, so the timed frames do not depend on how many views
  // were drawn above.
  HardViewMaker timing(&pictures, &lookAlikes, 77);
  while (frames.size() < 10) {
    HardViewRecipe s = timing.MixedRecipe(false);
    // Drops the 1280x720 recipes that MixedRecipe also draws; the loop goes on until ten 640-wide
    // frames are there.
    if (s.frame.width != 640) continue;
    frames.push_back(timing.Render(s).grey);
  }
  const opencv::ImageTargetRecognizer recognizer(features);
  const BaselinePipeline orbPipeline(BaselinePipeline::Kind::Orb, pictures);
  const BaselinePipeline siftPipeline(BaselinePipeline::Kind::Sift, pictures);
  // In turns, so that both see the same load of the machine.
  const auto turns = ::bench::MedianSecondsInTurns(
      5, {{[] {}, [&] { for (auto& g : frames) recognizer.Search(g); }},
          {[] {}, [&] { for (auto& g : frames) orbPipeline.Search(g); }}});
  // Each pass searches all ten frames, so a pass of 0.05 s means 5 ms per frame.
  figures.searchSeconds = turns[0] / frames.size();
  figures.orbSeconds = turns[1] / frames.size();
  // SIFT is timed on the first five frames only and outside the turns. With the baselines off its
  // time prints as 0, while ORB is timed either way.
  const std::vector<cv::Mat> few(frames.begin(), frames.begin() + 5);
  const double siftSeconds = baselines ? SecondsPerFrame(few, [&](const cv::Mat& g) { siftPipeline.Search(g); }) : 0;
  std::printf("one 640x480 frame, one core: arbook %.2f ms, ORB pipeline %.2f ms, SIFT pipeline %.1f ms\n",
              1000 * figures.searchSeconds, 1000 * figures.orbSeconds, 1000 * siftSeconds);
  return figures;
}

}  // namespace arbook::bench_ar
