// The fill built with its 128-bit x86 block code only, so that a machine with AVX2 checks the
// narrow reading pass too, against the same transcription.
#include <gtest/gtest.h>

#include "fill_comparison.h"

namespace arbook {
namespace {

TEST(Sse2FillMatchesTranscription, RandomPicturesAndSeeds) { testing_support::CompareRandomFills(515151, 100); }

TEST(Sse2FillMatchesTranscription, CutOffAtEveryEntry) { testing_support::CompareCutOffs(77, 30); }

TEST(Sse2FillMatchesTranscription, CutOffsOnTallPicturesAcrossBands) { testing_support::CompareTallCutOffs(4099, 4); }

}  // namespace
}  // namespace arbook
