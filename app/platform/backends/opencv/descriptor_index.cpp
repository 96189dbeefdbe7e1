#include "platform/backends/opencv/descriptor_index.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <numeric>
#include <tuple>

namespace arbook::opencv {

namespace {

// At most this many of a node's rows train its centres; the rest only go to the nearest one.
constexpr size_t kMaxSample = 4096;
constexpr int kIterations = 6;
constexpr int kRowsPerLeaf = 48;

}  // namespace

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

DescriptorIndex::DescriptorIndex(const std::uint8_t* descriptors, const int* groups, int rows) : rows_(rows) {
  nodes_.push_back({});
  centres_.assign(kBytes, 0);
  std::vector<int> all(static_cast<size_t>(rows));
  std::iota(all.begin(), all.end(), 0);
  std::vector<int> leafOf(static_cast<size_t>(rows), 0);
  int leaves = 0;
  Split(0, descriptors, all, 0, leafOf, leaves);
  int groupCount = 0;
  for (int r = 0; r < rows; ++r) groupCount = std::max(groupCount, groups[r] + 1);

  auto lay = [&](auto before, std::vector<std::uint8_t>& data, std::vector<std::int32_t>& rowOf) {
    std::vector<int> order(static_cast<size_t>(rows));
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), before);
    data.resize(size_t(rows) * kBytes);
    rowOf.resize(size_t(rows));
    for (int i = 0; i < rows; ++i) {
      std::memcpy(data.data() + size_t(i) * kBytes, descriptors + size_t(order[i]) * kBytes, kBytes);
      rowOf[i] = order[i];
    }
  };
  lay([&](int a, int b) { return std::tie(leafOf[a], groups[a], a) < std::tie(leafOf[b], groups[b], b); }, leafData_,
      leafRow_);
  lay([&](int a, int b) { return std::tie(groups[a], leafOf[a], a) < std::tie(groups[b], leafOf[b], b); }, groupData_,
      groupRow_);
  leafStart_.assign(size_t(leaves) + 1, 0);
  groupStart_.assign(size_t(groupCount) + 1, 0);
  for (int r = 0; r < rows; ++r) {
    ++leafStart_[leafOf[r] + 1];
    ++groupStart_[groups[r] + 1];
  }
  for (int l = 0; l < leaves; ++l) leafStart_[l + 1] += leafStart_[l];
  for (int g = 0; g < groupCount; ++g) groupStart_[g + 1] += groupStart_[g];
  groupLeaf_.resize(size_t(rows));
  for (int i = 0; i < rows; ++i) groupLeaf_[i] = leafOf[groupRow_[i]];
}

// Binary k-means (each centre bit the majority of its rows' bits) on an even sample of the rows
// that reach `node`, every row then going to its nearest centre, and the same for every child
// until a node holds few rows. Dense regions of descriptor space get deeper branches, so leaves
// stay small however the rows crowd.
void DescriptorIndex::Split(int node, const std::uint8_t* data, std::vector<int>& rows, int level,
                            std::vector<int>& leafOf, int& leaves) {
  nodes_[node].rows = static_cast<int>(rows.size());
  nodes_[node].leafBegin = leaves;
  auto makeLeaf = [&] {
    for (int r : rows) leafOf[r] = leaves;
    nodes_[node].leafEnd = ++leaves;
  };
  if (level == kMaxLevels || static_cast<int>(rows.size()) <= kRowsPerLeaf) return makeLeaf();
  std::vector<int> sample;
  const size_t step = std::max<size_t>(1, (rows.size() + kMaxSample - 1) / kMaxSample);
  for (size_t i = 0; i < rows.size(); i += step) sample.push_back(rows[i]);
  // A fixed choice of first centres, spread evenly over the sample: the same data set gives the
  // same index on every run.
  std::array<std::array<std::uint8_t, kBytes>, kBranches> centre;
  for (int k = 0; k < kBranches; ++k)
    std::memcpy(centre[k].data(), data + size_t(sample[(2 * k + 1) * sample.size() / (2 * kBranches)]) * kBytes, kBytes);
  auto nearest = [&](const std::uint8_t* d) {
    int best = 0, bestDistance = 257;
    for (int k = 0; k < kBranches; ++k) {
      const int dist = Distance(d, centre[k].data());
      if (dist < bestDistance) bestDistance = dist, best = k;
    }
    return best;
  };
  for (int iteration = 0; iteration < kIterations; ++iteration) {
    std::array<std::array<int, kBytes * 8>, kBranches> ones{};
    std::array<int, kBranches> members{};
    for (int r : sample) {
      const std::uint8_t* d = data + size_t(r) * kBytes;
      const int best = nearest(d);
      ++members[best];
      for (int w = 0; w < kBytes / 8; ++w) {
        std::uint64_t bits;
        std::memcpy(&bits, d + 8 * w, 8);
        for (; bits; bits &= bits - 1) ++ones[best][64 * w + std::countr_zero(bits)];
      }
    }
    for (int k = 0; k < kBranches; ++k) {
      if (members[k] == 0) continue;  // an empty cluster keeps its centre
      centre[k].fill(0);
      for (int b = 0; b < kBytes * 8; ++b)
        if (2 * ones[k][b] > members[k]) centre[k][b >> 3] |= std::uint8_t(1u << (b & 7));
    }
  }
  std::vector<std::vector<int>> parts(kBranches);
  for (int r : rows) parts[nearest(data + size_t(r) * kBytes)].push_back(r);
  // Rows that do not separate (all alike) end here.
  for (auto& p : parts)
    if (p.size() == rows.size()) return makeLeaf();
  const int first = static_cast<int>(nodes_.size());
  nodes_[node].firstChild = first;
  nodes_[node].children = kBranches;
  nodes_.resize(nodes_.size() + kBranches);
  centres_.resize(nodes_.size() * kBytes);
  for (int k = 0; k < kBranches; ++k) std::memcpy(centres_.data() + size_t(first + k) * kBytes, centre[k].data(), kBytes);
  rows.clear();
  rows.shrink_to_fit();
  for (int k = 0; k < kBranches; ++k) Split(first + k, data, parts[k], level + 1, leafOf, leaves);
  nodes_[node].leafEnd = leaves;
}

void DescriptorIndex::Consider(const std::uint8_t* descriptor, const std::uint8_t* data, const std::int32_t* row,
                               int first, int last, Neighbours& n) const {
  for (int i = first; i < last; ++i) {
    const int d = Distance(descriptor, data + size_t(i) * kBytes);
    if (d < n.bestDistance) {
      n.second = n.best;
      n.secondDistance = n.bestDistance;
      n.best = row[i];
      n.bestDistance = d;
    } else if (d < n.secondDistance) {
      n.second = row[i];
      n.secondDistance = d;
    }
  }
}

DescriptorIndex::Probes DescriptorIndex::Probe(const std::uint8_t* descriptor, int minRows, int count) const {
  // Best bin first: the node the nearest centres lead to, then the branches left aside on the
  // way down, the closest centre first. A true match a little across a cluster border is found
  // there.
  Probes out;
  out.fill(-1);
  count = std::clamp(count, 0, kMaxProbes);
  int found = 0;
  std::array<std::pair<int, int>, kMaxProbes * kMaxLevels * kBranches + 1> pending;  // (distance, node)
  int waiting = 0;
  // A heap with the nearest centre on top.
  auto push = [&](int distance, int node) {
    if (waiting == static_cast<int>(pending.size())) return;
    pending[waiting++] = {distance, node};
    std::push_heap(pending.begin(), pending.begin() + waiting, std::greater<>());
  };
  push(0, 0);
  std::array<int, kBranches> distance;
  while (found < count && waiting > 0) {
    std::pop_heap(pending.begin(), pending.begin() + waiting, std::greater<>());
    int node = pending[--waiting].second;
    while (nodes_[node].children > 0) {
      const Node& n = nodes_[node];
      // Empty children (centres no row came nearest to) are never read.
      int best = -1;
      for (int c = 0; c < n.children; ++c) {
        if (nodes_[n.firstChild + c].rows == 0) continue;
        distance[c] = Distance(descriptor, centres_.data() + size_t(n.firstChild + c) * kBytes);
        if (best < 0 || distance[c] < distance[best]) best = c;
      }
      if (nodes_[n.firstChild + best].rows < minRows) break;
      for (int c = 0; c < n.children; ++c)
        if (c != best && nodes_[n.firstChild + c].rows > 0) push(distance[c], n.firstChild + c);
      node = n.firstChild + best;
    }
    out[found++] = node;
  }
  return out;
}

DescriptorIndex::Neighbours DescriptorIndex::Query(const std::uint8_t* descriptor, const Probes& probes) const {
  Neighbours n;
  for (int node : probes)
    if (node >= 0)
      Consider(descriptor, leafData_.data(), leafRow_.data(), int(leafStart_[nodes_[node].leafBegin]),
               int(leafStart_[nodes_[node].leafEnd]), n);
  return n;
}

DescriptorIndex::Neighbours DescriptorIndex::Query(const std::uint8_t* descriptor, const Probes& probes,
                                                   const std::vector<int>& groups) const {
  Neighbours n;
  for (int node : probes) {
    if (node < 0) continue;
    for (int g : groups) {
      if (g < 0 || g >= this->groups()) continue;
      const auto begin = groupLeaf_.begin() + groupStart_[g], end = groupLeaf_.begin() + groupStart_[g + 1];
      const auto first = std::lower_bound(begin, end, nodes_[node].leafBegin);
      const auto last = std::lower_bound(first, end, nodes_[node].leafEnd);
      Consider(descriptor, groupData_.data(), groupRow_.data(), int(first - groupLeaf_.begin()),
               int(last - groupLeaf_.begin()), n);
    }
  }
  return n;
}

}  // namespace arbook::opencv
