#pragma once
// Every benchmark ends with one line per goal, `ratio NAME VALUE goal OP TARGET`, so that a
// script can read them; the measured figure and its peer are printed beside it.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>
#include <algorithm>

namespace bench {

// Median wall time in seconds of `reps` runs of fn (after one warm-up run).
template <class F>
double MedianSeconds(int reps, F&& fn) {
  fn();
  std::vector<double> t;
  t.reserve(reps);
  for (int i = 0; i < reps; ++i) {
    auto a = std::chrono::steady_clock::now();
    fn();
    auto b = std::chrono::steady_clock::now();
    t.push_back(std::chrono::duration<double>(b - a).count());
  }
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

inline void PrintPair(const std::string& what, double ours, const std::string& peerName, double peer,
                      const char* unit = "s") {
  std::printf("%-40s ours %.6g %s   %s %.6g %s\n", what.c_str(), ours, unit, peerName.c_str(), peer, unit);
}

// op is "<=" or ">=".
inline bool Ratio(const std::string& name, double value, const char* op, double target) {
  bool ok = (op[0] == '<') ? value <= target : value >= target;
  std::printf("ratio %s %.3f goal %s %g\n", name.c_str(), value, op, target);
  if (!ok) std::printf("missed %s\n", name.c_str());
  std::fflush(stdout);
  return ok;
}

}  // namespace bench
