// The descriptor index: reading the whole tree gives the exact two nearest rows, the nearest
// leaves find most slightly changed copies of stored rows, a query limited to some groups sees
// no other group's rows, and index sizes below one leaf work.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "platform/backends/opencv/descriptor_index.h"

namespace arbook::testing {
namespace {

using opencv::DescriptorIndex;
constexpr int kBytes = DescriptorIndex::kBytes;

struct Rows {
  std::vector<std::uint8_t> data;
  std::vector<int> groups;
  const std::uint8_t* row(int r) const { return data.data() + size_t(r) * kBytes; }
};

// `d` with `bits` distinct bits flipped.
std::vector<std::uint8_t> Changed(const std::uint8_t* d, int bits, std::mt19937& rng) {
  std::vector<std::uint8_t> out(d, d + kBytes);
  std::vector<int> all(kBytes * 8);
  for (int i = 0; i < kBytes * 8; ++i) all[i] = i;
  std::shuffle(all.begin(), all.end(), rng);
  for (int i = 0; i < bits; ++i) out[all[i] >> 3] ^= std::uint8_t(1u << (all[i] & 7));
  return out;
}

// Rows gathered round a few hundred centres, as image descriptors gather round common patterns.
Rows ClusteredRows(int rows, int groups, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<std::uint8_t> centres(300 * kBytes);
  for (auto& b : centres) b = static_cast<std::uint8_t>(rng());
  Rows out;
  for (int r = 0; r < rows; ++r) {
    const auto d = Changed(centres.data() + size_t(rng() % 300) * kBytes, 30, rng);
    out.data.insert(out.data.end(), d.begin(), d.end());
    out.groups.push_back(r % groups);
  }
  return out;
}

// The two smallest distances among the rows of `groups` (all groups when empty), by brute force.
std::pair<int, int> TwoNearest(const Rows& rows, const std::uint8_t* d, const std::vector<int>& groups = {}) {
  int best = 257, second = 257;
  for (int r = 0; r < static_cast<int>(rows.groups.size()); ++r) {
    if (!groups.empty() && std::find(groups.begin(), groups.end(), rows.groups[r]) == groups.end()) continue;
    const int dist = DescriptorIndex::Distance(d, rows.row(r));
    if (dist < best) second = best, best = dist;
    else if (dist < second) second = dist;
  }
  return {best, second};
}

TEST(DescriptorIndex, ReadingTheWholeTreeIsExactAndTheNearestLeavesFindMostCopies) {
  const int count = 20000;
  const Rows rows = ClusteredRows(count, 40, 5);
  const DescriptorIndex index(rows.data.data(), rows.groups.data(), count);
  std::mt19937 rng(9);
  int found = 0;
  const int queries = 300;
  for (int i = 0; i < queries; ++i) {
    const int row = static_cast<int>(rng() % count);
    const auto d = Changed(rows.row(row), 10, rng);
    // A node of all the rows is the root: every row is read.
    const auto all = index.Query(d.data(), index.Probe(d.data(), count, 1));
    const auto [best, second] = TwoNearest(rows, d.data());
    EXPECT_EQ(all.bestDistance, best);
    EXPECT_EQ(all.secondDistance, second);
    ASSERT_GE(all.best, 0);
    EXPECT_EQ(DescriptorIndex::Distance(d.data(), rows.row(all.best)), best);
    const auto near = index.Query(d.data(), index.Probe(d.data(), 0, 3));
    found += near.best == row;
    if (near.best >= 0) EXPECT_EQ(near.bestDistance, DescriptorIndex::Distance(d.data(), rows.row(near.best)));
  }
  std::printf("%d of %d changed copies found in the three nearest leaves\n", found, queries);
  // About four in five here; a descent that strays finds next to none.
  EXPECT_GE(found, queries * 7 / 10);
}

TEST(DescriptorIndex, AQueryLimitedToGroupsSeesOnlyTheirRows) {
  const int count = 12000;
  const Rows rows = ClusteredRows(count, 50, 6);
  const DescriptorIndex index(rows.data.data(), rows.groups.data(), count);
  std::mt19937 rng(10);
  for (int i = 0; i < 100; ++i) {
    const int row = static_cast<int>(rng() % count);
    const int own = rows.groups[row];
    std::vector<int> with = {own, (own + 20) % 50}, without = {(own + 1) % 50, (own + 7) % 50};
    std::sort(with.begin(), with.end());
    std::sort(without.begin(), without.end());
    const auto d = Changed(rows.row(row), 10, rng);
    for (const auto& groups : {with, without}) {
      const auto n = index.Query(d.data(), index.Probe(d.data(), count, 1), groups);
      const auto [best, second] = TwoNearest(rows, d.data(), groups);
      EXPECT_EQ(n.bestDistance, best);
      EXPECT_EQ(n.secondDistance, second);
      for (int r : {n.best, n.second})
        if (r >= 0) EXPECT_TRUE(rows.groups[r] == groups[0] || rows.groups[r] == groups[1]);
    }
    EXPECT_EQ(index.Query(d.data(), index.Probe(d.data(), count, 1), with).best, row);
  }
  const auto none = index.Query(rows.row(0), index.Probe(rows.row(0), 0, 2), {});
  EXPECT_EQ(none.best, -1);
}

Rows RandomRows(int rows, int groups, unsigned seed) {
  std::mt19937 rng(seed);
  Rows out;
  out.data.resize(size_t(rows) * kBytes);
  for (auto& b : out.data) b = static_cast<std::uint8_t>(rng());
  for (int r = 0; r < rows; ++r) out.groups.push_back(r % groups);
  return out;
}

TEST(DescriptorIndex, AFewRowsAreOneLeafAndStillFound) {
  for (int count : {1, 2, 5}) {
    const Rows rows = RandomRows(count, 2, 7 + count);
    const DescriptorIndex index(rows.data.data(), rows.groups.data(), count);
    for (int r = 0; r < count; ++r) {
      const std::uint8_t* d = rows.data.data() + size_t(r) * kBytes;
      const auto n = index.Query(d, index.Probe(d, 0, DescriptorIndex::kMaxProbes));
      EXPECT_EQ(n.best, r);
      EXPECT_EQ(n.bestDistance, 0);
      EXPECT_EQ(n.second >= 0, count > 1);
    }
  }
}

}  // namespace
}  // namespace arbook::testing
