// The file parsers on a mutated corpus (the libFuzzer target's seeds, each byte flipped, every
// length cut, header fields set to extreme values, random stacks of edits), for machines
// without clang's fuzzer and as a quick check beside it.
#include <gtest/gtest.h>

#include <random>

#include "files/file_parsers_fuzz.h"

namespace arbook::test {
namespace {

bool Parse(const std::string& s) { return ParseOwnFile(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()); }

TEST(FileParsersCorpus, SeedsHoldTogether) {
  for (const std::string& seed : OwnFileSeeds()) EXPECT_TRUE(Parse(seed)) << int(seed[0]) << " " << seed.size();
}

TEST(FileParsersCorpus, EveryByteFlippedAndEveryLengthCut) {
  for (const std::string& seed : OwnFileSeeds()) {
    // The parser's byte stays; a cut of the feature file's large thumbnail block is sampled.
    const std::size_t step = seed.size() > 2048 ? 7 : 1;
    for (std::size_t i = 1; i < seed.size(); i += step) {
      std::string s = seed;
      s[i] = static_cast<char>(~s[i]);
      EXPECT_TRUE(Parse(s)) << "seed " << int(seed[0]) << " byte " << i;
      EXPECT_TRUE(Parse(seed.substr(0, i))) << "seed " << int(seed[0]) << " cut at " << i;
    }
  }
}

TEST(FileParsersCorpus, ExtremeNumbersInEveryFourBytes) {
  const std::uint32_t values[] = {0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0xFFFFFF00, 65536, 16385};
  for (const std::string& seed : OwnFileSeeds()) {
    const std::size_t end = std::min<std::size_t>(seed.size(), 128);
    for (std::size_t at = 1; at + 4 <= end; ++at)
      for (std::uint32_t v : values) {
        std::string le = seed, be = seed;
        for (int i = 0; i < 4; ++i) {
          le[at + i] = static_cast<char>(v >> (8 * i));
          be[at + i] = static_cast<char>(v >> (8 * (3 - i)));
        }
        EXPECT_TRUE(Parse(le)) << "seed " << int(seed[0]) << " at " << at;
        EXPECT_TRUE(Parse(be)) << "seed " << int(seed[0]) << " at " << at;
      }
  }
}

TEST(FileParsersCorpus, RandomStacksOfEdits) {
  std::mt19937 rng(21);
  const std::vector<std::string> seeds = OwnFileSeeds();
  for (int round = 0; round < 20000; ++round) {
    std::string s = seeds[rng() % seeds.size()];
    const int edits = 1 + static_cast<int>(rng() % 6);
    for (int e = 0; e < edits && s.size() > 1; ++e) {
      const std::size_t at = 1 + rng() % (s.size() - 1);
      switch (rng() % 4) {
        case 0: s[at] = static_cast<char>(rng()); break;
        case 1: s.erase(at, 1 + rng() % 16); break;
        case 2: s.insert(at, std::string(1 + rng() % 16, static_cast<char>(rng()))); break;
        default: s.resize(at); break;
      }
    }
    ASSERT_TRUE(Parse(s)) << "round " << round;
  }
}

}  // namespace
}  // namespace arbook::test
