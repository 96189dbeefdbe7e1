/*
 * Scores recognizer output against the known page corners, spreading the views or sequences over
 * worker threads. Both runners share one work loop; single pictures are scored here, while a
 * sequence searcher returns its own outcome.
 */
#include "accuracy_run.h"

#include <atomic>
#include <cmath>
#include <thread>

namespace arbook::bench_ar {

Outcome Judge(const HardView& view, const std::vector<Find>& finds) {
  Outcome o;
  for (const Find& f : finds) {
    if (f.target != view.recipe.target) {
      o.wrong = true;
      continue;
    }
    // Corners are compared index by index, so both sides must list them in the same order. Four
    // corners each 5 px off on a 500 px diagonal give 0.01.
    double sum = 0;
    for (int i = 0; i < 4; ++i) sum += std::hypot(f.corners[i].x - view.corners[i].x, f.corners[i].y - view.corners[i].y);
    const double diagonal = std::hypot(view.corners[2].x - view.corners[0].x, view.corners[2].y - view.corners[0].y);
    o.found = true;
    // Duplicate finds keep the smallest error, which never exceeds the initial 1.
    o.cornerError = std::min(o.cornerError, sum / 4 / diagonal);
  }
  return o;
}

namespace {

template <class Item, class Make, class Step>
std::vector<Outcome> RunAll(const std::vector<Item>& items, const Make& make, int threads, const Step& step) {
  std::vector<Outcome> out(items.size());
  std::atomic<size_t> next{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < std::max(1, threads); ++w)
    workers.emplace_back([&] {
      // Runs on the worker thread, so make must tolerate concurrent calls.
      auto searcher = make();
      // The atomic counter gives each index to one worker, so results need no lock and keep the
      // item order.
      for (size_t i; (i = next++) < items.size();) out[i] = step(searcher, items[i]);
    });
  for (auto& w : workers) w.join();
  return out;
}

}  // namespace

std::vector<Outcome> RunViews(const std::vector<HardView>& views, const std::function<Searcher()>& make, int threads) {
  return RunAll(views, make, threads, [](Searcher& s, const HardView& v) { return Judge(v, s(v.grey)); });
}

std::vector<Outcome> RunSequences(const std::vector<std::vector<HardView>>& sequences,
                                  const std::function<SequenceSearcher()>& make, int threads) {
  return RunAll(sequences, make, threads, [](SequenceSearcher& s, const std::vector<HardView>& v) { return s(v); });
}

}  // namespace arbook::bench_ar
