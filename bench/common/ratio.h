#pragma once
// Every benchmark ends with one line per goal, `ratio NAME VALUE goal OP TARGET`, so that a
// script can read them; the measured figure and its peer are printed beside it.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>
#include <algorithm>
#include <functional>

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

// Median seconds of each of several operations, measured in turns so that all of them see the
// same load of the machine. Each has its untimed setup; the first turn warms up.
struct Timed {
  std::function<void()> setup, op;
};

inline std::vector<double> MedianSecondsInTurns(int reps, const std::vector<Timed>& ops) {
  std::vector<std::vector<double>> t(ops.size());
  for (int i = 0; i <= reps; ++i) {
    for (size_t k = 0; k < ops.size(); ++k) {
      ops[k].setup();
      const auto a = std::chrono::steady_clock::now();
      ops[k].op();
      const auto b = std::chrono::steady_clock::now();
      if (i > 0) t[k].push_back(std::chrono::duration<double>(b - a).count());
    }
  }
  std::vector<double> out;
  for (auto& v : t) {
    std::sort(v.begin(), v.end());
    out.push_back(v[v.size() / 2]);
  }
  return out;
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
