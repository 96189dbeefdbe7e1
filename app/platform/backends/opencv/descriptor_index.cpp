#include "platform/backends/opencv/descriptor_index.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <random>

namespace arbook::opencv {

DescriptorIndex::DescriptorIndex(const std::uint8_t* descriptors, int rows)
    : rows_(rows), data_(descriptors, descriptors + size_t(rows) * kBytes), seen_(size_t(rows), 0) {
  // A fixed seed: the same data set gives the same index on every run.
  std::mt19937 rng(20261224);
  // ORB's bits are far from independent, so buckets fill unevenly: eight times more keys than
  // rows keeps the fullest buckets small.
  keyBits_ = kMinKeyBits;
  while (keyBits_ < kMaxKeyBits && (std::int64_t(1) << keyBits_) < std::int64_t(rows) * 8) ++keyBits_;
  for (auto& table : bits_) {
    std::array<std::uint16_t, 256> all;
    for (int i = 0; i < 256; ++i) all[i] = static_cast<std::uint16_t>(i);
    std::shuffle(all.begin(), all.end(), rng);
    std::copy_n(all.begin(), kMaxKeyBits, table.begin());
  }
  const std::uint32_t keys = 1u << keyBits_;
  for (int t = 0; t < kTables; ++t) {
    std::vector<std::uint32_t> count(keys + 1, 0);
    std::vector<std::uint32_t> keyOf(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r) {
      keyOf[r] = Key(t, data_.data() + size_t(r) * kBytes);
      ++count[keyOf[r] + 1];
    }
    for (std::uint32_t k = 0; k < keys; ++k) count[k + 1] += count[k];
    members_[t].resize(size_t(rows));
    std::vector<std::uint32_t> fill(count.begin(), count.end() - 1);
    for (int r = 0; r < rows; ++r) members_[t][fill[keyOf[r]]++] = r;
    start_[t] = std::move(count);
  }
}

std::uint32_t DescriptorIndex::Key(int table, const std::uint8_t* d) const {
  std::uint32_t key = 0;
  for (int i = 0; i < keyBits_; ++i) {
    const int bit = bits_[table][i];
    key |= std::uint32_t((d[bit >> 3] >> (bit & 7)) & 1u) << i;
  }
  return key;
}

int DescriptorIndex::Distance(const std::uint8_t* a, const std::uint8_t* b) {
  int d = 0;
  for (int i = 0; i < kBytes; i += 8) {
    std::uint64_t x, y;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    d += std::popcount(x ^ y);
  }
  return d;
}

DescriptorIndex::Neighbours DescriptorIndex::Query(const std::uint8_t* descriptor) const {
  Neighbours n;
  if (rows_ == 0) return n;
  if (++queryId_ == 0) {
    std::fill(seen_.begin(), seen_.end(), 0);
    queryId_ = 1;
  }
  auto consider = [&](std::int32_t row) {
    if (seen_[row] == queryId_) return;
    seen_[row] = queryId_;
    const int d = Distance(descriptor, data_.data() + size_t(row) * kBytes);
    if (d < n.bestDistance) {
      n.second = n.best;
      n.secondDistance = n.bestDistance;
      n.best = row;
      n.bestDistance = d;
    } else if (d < n.secondDistance) {
      n.second = row;
      n.secondDistance = d;
    }
  };
  // Every probe's bucket bounds are fetched before any is read, so that the cache misses of
  // one query overlap instead of queueing.
  std::array<std::uint32_t, kTables * (kMaxKeyBits + 1)> probes;
  int count = 0;
  for (int t = 0; t < kTables; ++t) {
    const std::uint32_t key = Key(t, descriptor);
    for (int flip = -1; flip < keyBits_; ++flip) {
      const std::uint32_t probe = flip < 0 ? key : key ^ (1u << flip);
      __builtin_prefetch(&start_[t][probe]);
      probes[count++] = probe;
    }
  }
  count = 0;
  for (int t = 0; t < kTables; ++t)
    for (int flip = -1; flip < keyBits_; ++flip) {
      const std::uint32_t probe = probes[count++];
      for (std::uint32_t i = start_[t][probe]; i < start_[t][probe + 1]; ++i) consider(members_[t][i]);
    }
  return n;
}

}  // namespace arbook::opencv
