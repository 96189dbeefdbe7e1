// Reading the app's own files: every kind of file that is not a plain readable one is refused
// with its reason, without blocking and without throwing; the size bound is checked before
// reading; temporary files of interrupted writes are told from everything else.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/engine/atomic_file.h"

namespace arbook::test {
namespace {

namespace fs = std::filesystem;

class OwnFileReading : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("own_files_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir / "locked", fs::perms::owner_all, ec);
    fs::remove_all(dir, ec);
  }
  std::string Put(const std::string& name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return (dir / name).string();
  }
  fs::path dir;
};

TEST_F(OwnFileReading, EveryKindOfFileGivesItsReasonAtOnce) {
  const std::string plain = Put("plain", "twelve bytes");
  fs::create_directory(dir / "folder");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
  const std::string locked = Put("locked", "secret");
  fs::permissions(locked, fs::perms::none);
  // A sparse gigabyte: nothing of it may be read.
  { std::ofstream(dir / "huge") << "x"; }
  fs::resize_file(dir / "huge", std::uintmax_t{1} << 30);
  const bool lockedReadable = ::access(locked.c_str(), R_OK) == 0;  // root with its override

  struct Case {
    std::string path;
    std::size_t bound;
    ReadFailure want;
  } cases[] = {
      {plain, 100, ReadFailure::none},
      {plain, 12, ReadFailure::none},
      {plain, 11, ReadFailure::tooLarge},
      {(dir / "nothing").string(), 100, ReadFailure::missing},
      {(dir / "nothing" / "below").string(), 100, ReadFailure::missing},
      {(dir / "folder").string(), 100, ReadFailure::notAFile},
      {(dir / "fifo").string(), 100, ReadFailure::notAFile},
      {"/dev/null", 100, ReadFailure::notAFile},
      {locked, 100, lockedReadable ? ReadFailure::none : ReadFailure::unreadable},
      {(dir / "huge").string(), 1 << 20, ReadFailure::tooLarge},
  };
  for (const Case& c : cases) {
    std::string out = "left over";
    const auto start = std::chrono::steady_clock::now();
    const ReadFailure got = ReadFileBounded(c.path, c.bound, out);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(got, c.want) << c.path << ": " << DescribeReadFailure(got);
    if (got != ReadFailure::none) EXPECT_TRUE(out.empty()) << c.path;
    EXPECT_LT(took, std::chrono::seconds(1)) << c.path;
    // The result form says the same, in words and as its kind.
    const ErrorOr<std::string> read = ReadRegularFile(c.path, c.bound);
    ASSERT_EQ(read.ok(), c.want == ReadFailure::none) << c.path;
    if (!read.ok()) {
      EXPECT_EQ(ReadFailureOf(read.error()), c.want) << c.path;
      EXPECT_EQ(read.error().message(), DescribeReadFailure(c.want)) << c.path;
    }
  }
  std::string out;
  EXPECT_EQ(ReadFileBounded(plain, 100, out), ReadFailure::none);
  EXPECT_EQ(out, "twelve bytes");
  // The unbounded reader answers false for a folder instead of throwing.
  EXPECT_FALSE(ReadWholeFile((dir / "folder").string(), out));
  EXPECT_FALSE(ReadWholeFile((dir / "fifo").string(), out));
}

TEST_F(OwnFileReading, TheHeaderIsReadWithoutTheRest) {
  { std::ofstream(dir / "huge") << "RIFF"; }
  fs::resize_file(dir / "huge", std::uintmax_t{1} << 30);
  ErrorOr<RegularFile> opened = RegularFile::Open((dir / "huge").string());
  ASSERT_TRUE(opened.ok()) << opened.error().message();
  const RegularFile& file = *opened;
  EXPECT_EQ(file.size(), std::uint64_t{1} << 30);
  std::string head;
  ASSERT_TRUE(file.ReadAt(0, 8, head));
  EXPECT_EQ(head, std::string("RIFF\0\0\0\0", 8));
  const ErrorOr<std::string> all = file.ReadAll(1 << 20);
  ASSERT_FALSE(all.ok());
  EXPECT_EQ(ReadFailureOf(all.error()), ReadFailure::tooLarge);
}

TEST_F(OwnFileReading, WritesLeaveOnlyTheirOwnTemporaryNamesAndTheCleanUpTakesOnlyThose) {
  ASSERT_TRUE(WriteFileAtomically((dir / "scanInfo").string(), "record"));
  // Nothing but the file itself after a write that succeeded.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

  struct Name {
    const char* name;
    bool leftover;
  } names[] = {
      {".scanInfo.arbook-tmp-a1B2c3", true},
      {".BK02_05.wav.arbook-tmp-XyZ123", true},
      {"prefs.tmp123456789", true},  // the writer of older versions
      {"2-05.png.tmp42", true},
      {".scanInfo.arbook-tmp-short", false},
      {"scanInfo.arbook-tmp-a1B2c3", false},
      {".arbook-tmp-a1B2c3", false},
      {"notes.tmp", false},
      {"notes.tmpx1", false},
      {".tmp123", false},
      {"2-05.png", false},
      {"thumb_2-05.png", false},
  };
  for (const Name& n : names) {
    EXPECT_EQ(IsAtomicWriteTempName(n.name), n.leftover) << n.name;
    Put(n.name, "x");
  }
  // A folder and a link named like leftovers are not files of ours.
  fs::create_directory(dir / ".folder.arbook-tmp-abcdef");
  fs::create_symlink(dir / "scanInfo", dir / ".link.arbook-tmp-abcdef");
  EXPECT_EQ(RemoveAtomicWriteLeftovers(dir.string()), 4);
  for (const Name& n : names) EXPECT_EQ(fs::exists(dir / n.name), !n.leftover) << n.name;
  EXPECT_TRUE(fs::is_directory(dir / ".folder.arbook-tmp-abcdef"));
  EXPECT_TRUE(fs::is_symlink(dir / ".link.arbook-tmp-abcdef"));
  EXPECT_TRUE(fs::exists(dir / "scanInfo"));
  EXPECT_EQ(RemoveAtomicWriteLeftovers((dir / "no such folder").string()), 0);
}

}  // namespace
}  // namespace arbook::test
