#pragma once
// Nearest neighbours among many 256-bit binary descriptors, each belonging to a group (its
// target), through a tree of binary cluster centres. A query walks down to the nearest centre
// at every level, best bin first, and reads only the rows under the few nodes it ends in. The
// tree splits a node until it holds a few dozen rows, so a query of the whole set reads about
// as many rows with a thousand targets as with forty. A query restricted to a few groups reads
// larger nodes (as many of each group's rows as the data set size allows), found without
// touching the other groups' rows, so that its neighbourhood in descriptor space does not
// shrink as the data set grows.
#include <array>
#include <cstdint>
#include <vector>

namespace arbook::opencv {

class DescriptorIndex {
 public:
  static constexpr int kBytes = 32;
  static constexpr int kBranches = 16;
  static constexpr int kMaxLevels = 6;
  static constexpr int kMaxProbes = 4;

  // `descriptors` holds kBytes per row, `groups` one group (0 or more) per row; the index keeps
  // its own copy of both.
  DescriptorIndex(const std::uint8_t* descriptors, const int* groups, int rows);

  struct Neighbours {
    int best = -1, second = -1;  // rows, -1 when none
    int bestDistance = 257, secondDistance = 257;
  };
  // The nodes a query reads, nearest first, -1 where there are fewer: the deepest nodes on its
  // way down that still hold at least `minRows` rows (leaves when 0).
  using Probes = std::array<int, kMaxProbes>;
  Probes Probe(const std::uint8_t* descriptor, int minRows, int count) const;
  // The two nearest rows under the probed nodes.
  Neighbours Query(const std::uint8_t* descriptor, const Probes& probes) const;
  // The same among the rows of `groups` (sorted, distinct) alone.
  Neighbours Query(const std::uint8_t* descriptor, const Probes& probes, const std::vector<int>& groups) const;
  int rows() const { return rows_; }
  int groups() const { return static_cast<int>(groupStart_.size()) - 1; }

  static int Distance(const std::uint8_t* a, const std::uint8_t* b);

 private:
  struct Node {
    int firstChild = -1, children = 0;  // nodes; leaves have none
    int leafBegin = 0, leafEnd = 0;     // the leaves under the node, numbered depth first
    int rows = 0;
  };
  void Split(int node, const std::uint8_t* data, std::vector<int>& rows, int level, std::vector<int>& leafOf,
             int& leaves);
  void Consider(const std::uint8_t* descriptor, const std::uint8_t* data, const std::int32_t* row, int first,
                int last, Neighbours& n) const;

  int rows_ = 0;
  std::vector<Node> nodes_;             // nodes_[0] is the root
  std::vector<std::uint8_t> centres_;   // kBytes per node
  // Rows by leaf (then group): their descriptors and row numbers.
  std::vector<std::uint32_t> leafStart_;  // leaves + 1
  std::vector<std::uint8_t> leafData_;
  std::vector<std::int32_t> leafRow_;
  // Rows by group (then leaf): their leaves, descriptors and row numbers.
  std::vector<std::uint32_t> groupStart_;  // groups + 1
  std::vector<std::int32_t> groupLeaf_;
  std::vector<std::uint8_t> groupData_;
  std::vector<std::int32_t> groupRow_;
};

}  // namespace arbook::opencv
