// The GL thread keeps a posted task itself: a lambda made in the call to Post (and what it
// holds by value) lives until the task has run, however the caller's stack moves on.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "platform/backends/gles/gl_thread.h"

namespace arbook::gles {
namespace {

// Fills a stretch of the stack, where a dangling task's captures would have been.
int Scribble(int seed) {
  volatile char buffer[4096];
  for (std::size_t i = 0; i < sizeof buffer; ++i) buffer[i] = static_cast<char>(seed + i);
  return buffer[seed % sizeof buffer];
}

TEST(GlThreadTest, APostedLambdaOutlivesTheCallThatMadeIt) {
  ErrorOr<GlThread*> shared = GlThread::Shared();
  if (!shared) GTEST_SKIP() << shared.error().message();
  GlThread* gl = *shared;
  std::vector<long> sums;
  for (int round = 0; round < 50; ++round) {
    long sum = 0;
    gl->Post([&sum, values = std::vector<int>(1000, round)] { sum = std::accumulate(values.begin(), values.end(), 0L); });
    Scribble(round);
    gl->Wait();
    sums.push_back(sum);
  }
  for (int round = 0; round < 50; ++round) EXPECT_EQ(sums[round], 1000L * round);
}

TEST(GlThreadTest, RunReturnsOnceTheTaskHasRun) {
  ErrorOr<GlThread*> shared = GlThread::Shared();
  if (!shared) GTEST_SKIP() << shared.error().message();
  GlThread* gl = *shared;
  int ran = 0;
  for (int i = 0; i < 20; ++i) gl->Run([&ran] { ++ran; });
  EXPECT_EQ(ran, 20);
}

}  // namespace
}  // namespace arbook::gles
