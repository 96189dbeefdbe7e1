#pragma once
// Nearest neighbours among many 256-bit binary descriptors by locality-sensitive hashing:
// several tables, each keyed by a fixed random choice of bits, probed at the query's key and at
// every key one bit away. A true match (a few dozen differing bits) shares a probed bucket in
// at least one table with high probability, while a query looks at a few hundred candidates
// however many targets the data set holds.
#include <array>
#include <cstdint>
#include <vector>

namespace arbook::opencv {

class DescriptorIndex {
 public:
  static constexpr int kBytes = 32;
  static constexpr int kTables = 6;
  // Key length grows with the data set, so that a query meets about as many candidates with 40
  // targets as with 1000.
  static constexpr int kMinKeyBits = 16, kMaxKeyBits = 22;

  // `descriptors` holds kBytes per row; the index keeps its own copy.
  DescriptorIndex(const std::uint8_t* descriptors, int rows);

  struct Neighbours {
    int best = -1, second = -1;  // rows, -1 when none
    int bestDistance = 257, secondDistance = 257;
  };
  // The two nearest rows among the candidates the tables give; `skipRow(row)` excludes rows.
  Neighbours Query(const std::uint8_t* descriptor) const;
  int rows() const { return rows_; }

  static int Distance(const std::uint8_t* a, const std::uint8_t* b);

 private:
  std::uint32_t Key(int table, const std::uint8_t* d) const;

  int rows_ = 0;
  std::vector<std::uint8_t> data_;
  int keyBits_ = kMinKeyBits;
  std::array<std::array<std::uint16_t, kMaxKeyBits>, kTables> bits_{};
  // Per table: rows sorted by key, and where each key's rows start (compressed rows).
  std::array<std::vector<std::uint32_t>, kTables> start_;
  std::array<std::vector<std::int32_t>, kTables> members_;
  mutable std::vector<std::uint32_t> seen_;  // last query id per row, to test each row once
  mutable std::uint32_t queryId_ = 0;
};

}  // namespace arbook::opencv
