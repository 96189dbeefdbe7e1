// The fill built with its portable block code (the compiler's vector types, as on phones)
// instead of the x86 one, against the same transcription.
#include <gtest/gtest.h>

#include "fill_comparison.h"

namespace arbook {
namespace {

TEST(PortableFillMatchesTranscription, RandomPicturesAndSeeds) { testing_support::CompareRandomFills(424242, 100); }

TEST(PortableFillMatchesTranscription, CutOffAtEveryEntry) { testing_support::CompareCutOffs(99, 30); }

TEST(PortableFillMatchesTranscription, CutOffsOnTallPicturesAcrossBands) {
  testing_support::CompareTallCutOffs(8191, 4);
}

}  // namespace
}  // namespace arbook
