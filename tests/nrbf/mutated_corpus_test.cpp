// The reader against broken files made from good ones: every bit flipped, every length cut,
// lengths made huge, record kinds swapped, references bent into cycles and onto the wrong
// objects, then random stacks of such edits. No file may crash it or make it allocate much
// more than the file's own size; a file it accepts must write back and read again the same.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <random>
#include <sstream>

#include "nrbf/sample_records.h"
#include "platform/services/nrbf_reader.h"
#include "scan/scan_record_codec.h"

// Every allocation of this program is counted, so a test can see the most bytes held at once
// while one file is read.
namespace {

std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> peakBytes{0};
constexpr std::size_t kPrefix = 16;  // keeps the caller's block aligned as malloc's is

void* Allocate(std::size_t n) {
  void* block = std::malloc(n + kPrefix);
  if (!block) return nullptr;
  *static_cast<std::size_t*>(block) = n;
  std::size_t now = liveBytes += n;
  std::size_t peak = peakBytes.load();
  while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
  }
  return static_cast<char*>(block) + kPrefix;
}

void Release(void* p) {
  if (!p) return;
  char* block = static_cast<char*>(p) - kPrefix;
  liveBytes -= *reinterpret_cast<std::size_t*>(block);
  std::free(block);
}

void* AllocateOrThrow(std::size_t n) {
  void* p = Allocate(n);
  if (!p) throw std::bad_alloc();
  return p;
}

}  // namespace

void* operator new(std::size_t n) { return AllocateOrThrow(n); }
void* operator new[](std::size_t n) { return AllocateOrThrow(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }

namespace arbook::test {
namespace {

using samples::Table;

std::string Describe(const std::vector<BookInfo>& books) {
  std::ostringstream s;
  for (const BookInfo& b : books) {
    s << b.book << ":[";
    for (const PageInfo& p : b.infos) s << p.page << (p.isScanned ? "+ " : "- ");
    s << "] ";
  }
  return s.str();
}

std::vector<BookInfo> FirstRunRecord() {
  std::vector<BookInfo> books;
  for (int b = 1; b <= 3; ++b) {
    BookInfo book{b, {}};
    for (int p = 1; p <= 9; ++p) book.infos.push_back({p, p == 1});
    books.push_back(book);
  }
  return books;
}

class MutatedCorpus : public ::testing::Test {
 protected:
  struct Seed {
    Table table;  // empty for the written record
    std::string bytes;
    std::size_t end;  // past the end record
  };
  std::vector<Seed> seeds;
  std::size_t files = 0, accepted = 0;
  std::size_t worstPeak = 0;
  std::string worstFile;

  void SetUp() override {
    std::string small = samples::Join(samples::SmallRecordTable());
    std::string inlineForm = samples::Join(samples::InlineFormTable());
    std::string firstRun = EncodeScanRecord(FirstRunRecord());
    std::size_t inlineEnd = inlineForm.size() - samples::InlineFormTable().back().bytes.size();
    seeds.push_back({samples::SmallRecordTable(), small, small.size()});
    seeds.push_back({samples::InlineFormTable(), inlineForm, inlineEnd});
    seeds.push_back({{}, firstRun, firstRun.size()});
  }

  void TearDown() override {
    std::cout << files << " files read, " << accepted << " accepted; most held at once " << worstPeak
              << " bytes for a file of " << worstFile.size() << " bytes\n";
  }

  // Reads one file; fails the test when reading it held more than the reader's element budget
  // and a little more than a multiple of the file's size, or when what it accepted does not
  // survive writing and reading.
  void Read(const std::string& bytes) {
    ++files;
    std::size_t before = liveBytes.load();
    peakBytes = before;
    std::optional<std::vector<BookInfo>> books = DecodeScanRecord(bytes);
    std::size_t held = peakBytes.load() - before;
    if (held > worstPeak) {
      worstPeak = held;
      worstFile = bytes;
    }
    ASSERT_LE(held, nrbf::kMaxElements * sizeof(nrbf::Value) + (64u << 10) + 32 * bytes.size()) << "a file of " << bytes.size() << " bytes";
    if (!books) return;
    ++accepted;
    std::optional<std::vector<BookInfo>> again = DecodeScanRecord(EncodeScanRecord(*books));
    ASSERT_TRUE(again);
    ASSERT_EQ(Describe(*again), Describe(*books));
  }

  // Where each row of a table starts in its joined bytes.
  static std::vector<std::size_t> RowStarts(const Table& t) {
    std::vector<std::size_t> starts;
    std::size_t pos = 0;
    for (const samples::Row& r : t) {
      starts.push_back(pos);
      pos += r.bytes.size();
    }
    return starts;
  }
};

TEST_F(MutatedCorpus, EveryBitFlipped) {
  for (const Seed& s : seeds) {
    for (std::size_t i = 0; i < s.bytes.size() * 8; ++i) {
      std::string b = s.bytes;
      b[i / 8] = static_cast<char>(b[i / 8] ^ (1 << (i % 8)));
      Read(b);
      if (HasFatalFailure()) return;
    }
  }
}

TEST_F(MutatedCorpus, EveryLengthCut) {
  for (const Seed& s : seeds) {
    for (std::size_t n = 0; n < s.bytes.size(); ++n) {
      std::string b = s.bytes.substr(0, n);
      Read(b);
      if (HasFatalFailure()) return;
      if (n < s.end) {
        EXPECT_FALSE(DecodeScanRecord(b)) << "cut at " << n << " of " << s.bytes.size();
      }
    }
  }
}

TEST_F(MutatedCorpus, HugeAndNegativeNumbersEverywhere) {
  const std::int32_t numbers[] = {0x7FFFFFFF, -0x7FFFFFFF - 1, -1, 0, 0x10000, 0x7F};
  for (const Seed& s : seeds) {
    for (std::size_t at = 0; at + 4 <= s.bytes.size(); ++at) {
      for (std::int32_t v : numbers) {
        std::string b = s.bytes;
        samples::Bytes n = samples::I32(v);
        std::copy(n.begin(), n.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
        Read(b);
        if (HasFatalFailure()) return;
      }
      // The same at a string length's place: a five-byte length prefix of the largest size.
      std::string b = s.bytes;
      b.replace(at, 1, "\xFF\xFF\xFF\xFF\x07");
      Read(b);
      if (HasFatalFailure()) return;
    }
  }
}

// Each row of the hand-written tables starts with a record kind or a field; every one of them
// gets every record kind of the format and a few bytes that are none.
TEST_F(MutatedCorpus, RecordKindsSwapped) {
  for (const Seed& s : seeds) {
    for (std::size_t at : RowStarts(s.table)) {
      for (int kind = 0; kind <= 24; ++kind) {
        std::string b = s.bytes;
        b[at] = static_cast<char>(kind);
        Read(b);
        if (HasFatalFailure()) return;
      }
      for (int kind : {0x7F, 0x80, 0xFF}) {
        std::string b = s.bytes;
        b[at] = static_cast<char>(kind);
        Read(b);
        if (HasFatalFailure()) return;
      }
    }
  }
}

// Every reference of the hand-written record pointed at every object, itself included, and
// at ids that do not exist; then two references at once, which makes cycles through lists
// and arrays and objects reached twice.
TEST_F(MutatedCorpus, ReferencesBentIntoCyclesAndOntoOtherObjects) {
  const Table table = samples::SmallRecordTable();
  std::vector<std::size_t> starts = RowStarts(table);
  std::vector<std::size_t> refs;  // offsets of the ids in the record's MemberReferences
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (table[i].bytes.size() == 5 && table[i].bytes[0] == 0x09) refs.push_back(starts[i] + 1);
  }
  ASSERT_EQ(refs.size(), 14u);
  std::string good = samples::Join(table);
  auto Point = [](std::string& b, std::size_t at, std::int32_t id) {
    samples::Bytes n = samples::I32(id);
    std::copy(n.begin(), n.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
  };
  for (std::size_t r : refs) {
    for (std::int32_t id = -1; id <= 18; ++id) {
      std::string b = good;
      Point(b, r, id);
      Read(b);
      if (HasFatalFailure()) return;
    }
  }
  for (std::size_t r1 : refs) {
    for (std::size_t r2 : refs) {
      for (std::int32_t id1 = 1; id1 <= 16; id1 += 3) {
        for (std::int32_t id2 = 1; id2 <= 16; id2 += 2) {
          std::string b = good;
          Point(b, r1, id1);
          Point(b, r2, id2);
          Read(b);
          if (HasFatalFailure()) return;
        }
      }
    }
  }
}

// Stacks of random edits from a fixed seed: the same files every run. Bounded in time too,
// for slow machines; the count read is printed.
TEST_F(MutatedCorpus, RandomStacksOfEdits) {
  std::mt19937 rng(20261224);
  auto Pick = [&](std::size_t n) { return n ? std::uniform_int_distribution<std::size_t>(0, n - 1)(rng) : 0; };
  auto start = std::chrono::steady_clock::now();
  for (int iteration = 0; iteration < 40000; ++iteration) {
    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(60)) break;
    std::string b = seeds[Pick(seeds.size())].bytes;
    int edits = 1 + static_cast<int>(Pick(6));
    for (int e = 0; e < edits && !b.empty(); ++e) {
      std::size_t at = Pick(b.size());
      switch (Pick(7)) {
        case 0: b[at] = static_cast<char>(b[at] ^ (1 << Pick(8))); break;
        case 1: b[at] = static_cast<char>(Pick(256)); break;
        case 2: b[at] = static_cast<char>(Pick(18)); break;  // a record kind
        case 3: b.insert(at, std::string(1 + Pick(8), static_cast<char>(Pick(256)))); break;
        case 4: b.erase(at, 1 + Pick(16)); break;
        case 5: {
          // A piece of the file repeated elsewhere: objects and references twice.
          std::size_t from = Pick(b.size());
          std::string piece = b.substr(from, 1 + Pick(64));
          b.insert(Pick(b.size()), piece);
          break;
        }
        case 6: {
          samples::Bytes n = samples::I32(static_cast<std::int32_t>(rng()));
          b.replace(at, std::min<std::size_t>(4, b.size() - at), std::string(n.begin(), n.end()));
          break;
        }
      }
    }
    Read(b);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace arbook::test
