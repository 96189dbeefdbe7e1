// Bundles built by arbook-pack's code from real files: names, pictures, failures, unloading.
#include <zip.h>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "bundle_test_support.h"
#include "pack/bundle_packer.h"
#include "platform/services/asset_bundle.h"
#include "platform/services/bundle_archive.h"
#include "platform/engine/background_work.h"
#include "platform/media/picture_codec.h"
#include "platform/backends/zip/zip_layout.h"

namespace arbook::test {
namespace {

namespace fs = std::filesystem;

// A 3 x 2 picture whose rows differ, as PNG stores it (top row first).
const std::vector<Color32> kTopDown = {
    {255, 0, 0, 255}, {255, 128, 0, 255}, {255, 255, 0, 255},  // top row
    {0, 0, 255, 255}, {0, 128, 255, 200}, {0, 255, 255, 0},    // bottom row
};

class AssetBundleTest : public ScratchDirTest {
 protected:
  // A failed pack is only recorded as a failure here and the path comes back all the same; tests
  // that go on to open it stop at their own ASSERT on the bundle.
  fs::path Pack(const std::string& folder) {
    const fs::path out = dir / (folder + ".bundle");
    std::string error;
    EXPECT_TRUE(pack::PackFolder(dir / folder, out, &error)) << error;
    return out;
  }
  void AddPicture(const fs::path& path) { WriteAll(path, LibpngRgba(3, 2, kTopDown)); }
};

TEST_F(AssetBundleTest, ListsAssetPathsInArchiveOrderWhichIsSortedAndLowerCase) {
  AddPicture(dir / "in/zeta/Pic.png");
  WriteAll(dir / "in/alpha.txt", {'a'});
  // Files are written out of order (zeta before alpha, b before a), so the sorted list expected
  // below cannot come from the order of creation.
  AddPicture(dir / "in/mid/b.png");
  AddPicture(dir / "in/mid/a.png");
  // A dot file must stay out of the bundle: the expected list has four names for the five files
  // written.
  WriteAll(dir / "in/.hidden", {'h'});
  const auto bundle = OpenPolling(Pack("in"));
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->GetAllAssetNames(),
            (std::vector<std::string>{"alpha.txt", "mid/a.png", "mid/b.png", "zeta/pic.png"}));
}

TEST_F(AssetBundleTest, PackingTheSameFolderTwiceGivesTheSameBytes) {
  AddPicture(dir / "in/coloring/pic01.png");
  WriteAll(dir / "in/video/clip.mp4", std::vector<std::uint8_t>(3000, 7));
  const fs::path first = Pack("in");
  const auto firstBytes = ReadAll(first);
  // Both packs write to the same in.bundle, so the first is removed; otherwise an old file left in
  // place would pass for a second result.
  fs::remove(first);
  // Moving the source picture's time back by 30 hours makes the comparison fail if file times find
  // their way into the archive.
  fs::last_write_time(dir / "in/coloring/pic01.png", fs::file_time_type::clock::now() - std::chrono::hours(30));
  EXPECT_EQ(ReadAll(Pack("in")), firstBytes);
}

TEST_F(AssetBundleTest, ColoringBundleListsPictureAndThumbnailPaths) {
  AddPicture(dir / "col/coloring/pic01.png");
  AddPicture(dir / "col/coloring/thumb_pic01.png");
  const auto bundle = OpenPolling(Pack("col"));
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->GetAllAssetNames(),
            (std::vector<std::string>{"coloring/pic01.png", "coloring/thumb_pic01.png"}));
}

TEST_F(AssetBundleTest, TextureKeepsSizeAndPixelsWithTheBottomRowFirst) {
  AddPicture(dir / "col/coloring/pic01.png");
  const auto bundle = OpenPolling(Pack("col"));
  ASSERT_TRUE(bundle);
  const TexturePtr tex = bundle->LoadTexture("pic01");
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->name, "pic01");
  ASSERT_EQ(tex->width(), 3);
  ASSERT_EQ(tex->height(), 2);
  for (int x = 0; x < 3; ++x) {
    // Texture row 0 is the second row of kTopDown, which starts at index 3: at x = 1 this expects
    // {0, 128, 255, 200}. The pixel at x = 2 has alpha 0 and must still keep its colour.
    EXPECT_EQ(tex->GetPixel32(x, 0), kTopDown[3 + x]) << "bottom row, x " << x;
    EXPECT_EQ(tex->GetPixel32(x, 1), kTopDown[x]) << "top row, x " << x;
  }
}

TEST_F(AssetBundleTest, TextureIsFoundByPathOrNameInAnyCaseAndIsTheSameObject) {
  AddPicture(dir / "col/coloring/Pic01.png");
  AddPicture(dir / "col/coloring/thumb_pic01.png");
  const auto bundle = OpenPolling(Pack("col"));
  ASSERT_TRUE(bundle);
  const TexturePtr byName = bundle->LoadTexture("pic01");
  ASSERT_TRUE(byName);
  // These compare pointers, not pixels: whichever spelling is used, the bundle must hand out the
  // texture it already made.
  EXPECT_EQ(bundle->LoadTexture("coloring/pic01.png"), byName);
  EXPECT_EQ(bundle->LoadTexture("PIC01"), byName);
  const TexturePtr thumb = bundle->LoadTexture("thumb_pic01");
  ASSERT_TRUE(thumb);
  EXPECT_NE(thumb, byName);
  EXPECT_EQ(thumb->name, "thumb_pic01");
  EXPECT_FALSE(bundle->LoadTexture("pic02"));
  // A folder's name alone is no asset, although it begins the path of two of them.
  EXPECT_FALSE(bundle->LoadTexture("coloring"));
}

TEST_F(AssetBundleTest, DamagedPictureEntryGivesNoTextureAndLeavesTheOthersReadable) {
  AddPicture(dir / "col/a.png");
  AddPicture(dir / "col/b.png");
  // This entry is intact as far as the archive goes and fails only when its content is decoded,
  // unlike b.png, which is damaged inside the archive below.
  WriteAll(dir / "col/c.png", {'n', 'o', 't', ' ', 'p', 'n', 'g'});
  const fs::path file = Pack("col");
  // Flip a byte inside the compressed data of b.png: its checksum no longer holds.
  const auto layout = zip::ReadLayout(file.string());
  ASSERT_TRUE(layout);
  ASSERT_EQ(layout->size(), 3u);
  // Entries stand in sorted order (a, b, c), so index 1 is b.png. Adding a file that sorts before
  // it would move the damage to another entry.
  const zip::EntryLayout& b = (*layout)[1];
  ASSERT_EQ(b.method, ZIP_CM_DEFLATE);
  auto bytes = ReadAll(file);
  // Half the compressed size lands inside b's own data, and XOR with a nonzero value changes the
  // byte whatever it was. The file keeps its length and its directory, so the bundle still opens
  // and only this entry suffers.
  bytes[static_cast<std::size_t>(b.dataOffset + b.compressedSize / 2)] ^= 0x55;
  WriteAll(file, bytes);

  const auto bundle = OpenPolling(file.string());
  ASSERT_TRUE(bundle);
  EXPECT_TRUE(bundle->LoadTexture("a"));
  EXPECT_FALSE(bundle->LoadTexture("b"));
  EXPECT_FALSE(bundle->LoadTexture("c"));
}

TEST_F(AssetBundleTest, UnloadKeepsTakenTexturesAndEndsTheBundle) {
  // Both values of the flag must behave alike for a texture the caller already holds. The bundle
  // is removed at the end of each round, so the second round packs and opens a new one.
  for (bool unloadAll : {false, true}) {
    AddPicture(dir / "col/coloring/pic01.png");
    const auto bundle = OpenPolling(Pack("col"));
    ASSERT_TRUE(bundle);
    TexturePtr tex = bundle->LoadTexture("pic01");
    ASSERT_TRUE(tex);
    bundle->Unload(unloadAll);
    EXPECT_EQ(tex->width(), 3);
    EXPECT_EQ(tex->GetPixel32(0, 0), kTopDown[3]) << "unloadAll " << unloadAll;
    // The bundle object itself lives on after Unload, but it answers as an empty one: null
    // textures and no names.
    EXPECT_FALSE(bundle->LoadTexture("pic01"));
    EXPECT_TRUE(bundle->GetAllAssetNames().empty());
    // The bundle file can be opened again afterwards, as the video bundle is in the base scene.
    const auto again = OpenPolling((dir / "col.bundle").string());
    ASSERT_TRUE(again);
    // The old texture is still held by tex, so its address cannot have been reused; a different
    // pointer shows that the new bundle made its own texture.
    EXPECT_NE(again->LoadTexture("pic01"), tex);
    fs::remove(dir / "col.bundle");
  }
}

TEST_F(AssetBundleTest, SameFileOpensTwiceAtOnce) {
  AddPicture(dir / "col/p.png");
  const fs::path file = Pack("col");
  // Both opens are started before either is waited for, so that they can overlap.
  auto a = AssetBundle::LoadFromFileAsync(file.string());
  auto b = AssetBundle::LoadFromFileAsync(file.string());
  while (!a->done() || !b->done()) std::this_thread::yield();
  ASSERT_TRUE(a->assetBundle());
  ASSERT_TRUE(b->assetBundle());
  // Asking a finished operation twice must give the same bundle, not open the file again.
  EXPECT_EQ(a->assetBundle(), a->assetBundle());
  EXPECT_TRUE(a->assetBundle()->LoadTexture("p"));
  EXPECT_TRUE(b->assetBundle()->LoadTexture("p"));
}

TEST_F(AssetBundleTest, AnOpenOffTheMainThreadCountsAsPendingWorkUntilItIsDone) {
  AddPicture(dir / "col/p.png");
  const fs::path file = Pack("col");
  // Counts are compared with this starting value, not with zero, so work already pending from
  // elsewhere does not upset the test.
  const int before = BackgroundWork::Pending();
  auto op = AssetBundle::LoadFromFileAsync(file.string());
  // Until it is done, the open is counted; once done, the count drops back. The count is read
  // before done(): the worker sets done before it drops its count, so a count read while the
  // open still shows not done must include it, whereas done() read first could be stale by the
  // time the count is read.
  for (;;) {
    const int pending = BackgroundWork::Pending();
    if (op->done()) break;
    ASSERT_GT(pending, before);
  }
  EXPECT_TRUE(op->assetBundle());  // waits for the worker to finish
  // This comparison has to come after assetBundle(): done alone is set before the worker drops its
  // count, so the count could still read one too high.
  EXPECT_EQ(BackgroundWork::Pending(), before);
}

// Files that are no bundle: each gives a null bundle, through both ways of opening.
struct BadFile {
  const char* what;
  // Gets the path of a freshly packed bundle and a path where nothing exists yet; it puts the bad
  // file there, or does nothing for the missing case.
  std::function<void(const fs::path& good, const fs::path& bad)> make;
};
// GoogleTest finds this overload by argument lookup and prints the case's name in place of the raw
// bytes of the struct.
void PrintTo(const BadFile& f, std::ostream* os) { *os << f.what; }

class BadBundleFileTest : public AssetBundleTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadBundleFileTest, GivesNullBundle) {
  AddPicture(dir / "col/coloring/pic01.png");
  AddPicture(dir / "col/coloring/thumb_pic01.png");
  const fs::path good = Pack("col");
  const fs::path bad = dir / "bad.bundle";
  GetParam().make(good, bad);
  EXPECT_FALSE(OpenPolling(bad.string()));
  EXPECT_FALSE(AssetBundle::LoadFromFile(bad.string()));
  // The archive service itself says which file and why.
  const BundleArchiveFormat* format = Service<BundleArchiveFormat>::Get();
  ASSERT_NE(format, nullptr);
  const ErrorOr<std::unique_ptr<BundleArchive>> archive = format->Open(bad.string());
  ASSERT_FALSE(archive.ok());
  const std::string& why = archive.error().message();
  // With a start position of 0, rfind can match only at the beginning, so this is a prefix test:
  // the message must begin with the path, a colon and a space.
  EXPECT_EQ(why.rfind(bad.string() + ": ", 0), 0u) << why;
  // The 2 counts the colon and the space, so at least one character of reason must follow them.
  EXPECT_GT(why.size(), bad.string().size() + 2) << why;
}

// Returns the good file without its first keepFrom and last dropTail bytes; for a file of 500
// bytes, (0, 10) keeps the first 490. The two together must not exceed the file's size, or the
// iterators would cross.
std::vector<std::uint8_t> Cut(const fs::path& good, std::size_t keepFrom, std::size_t dropTail) {
  auto bytes = ReadAll(good);
  return std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(keepFrom),
                                   bytes.end() - static_cast<std::ptrdiff_t>(dropTail));
}

// A zip keeps its directory at the end. The two cuts at the tail damage or lose it, while dropping
// 100 bytes from the front leaves it whole but makes the offsets it holds wrong by 100.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadBundleFileTest,
    ::testing::Values(
        BadFile{"missing", [](const fs::path&, const fs::path&) {}},
        BadFile{"empty", [](const fs::path&, const fs::path& bad) { WriteAll(bad, {}); }},
        BadFile{"text", [](const fs::path&, const fs::path& bad) { WriteAll(bad, {'h', 'e', 'l', 'l', 'o', '\n'}); }},
        BadFile{"folder", [](const fs::path&, const fs::path& bad) { fs::create_directories(bad); }},
        BadFile{"cut at half", [](const fs::path& good, const fs::path& bad) {
                  WriteAll(bad, Cut(good, 0, fs::file_size(good) / 2));
                }},
        BadFile{"last bytes missing", [](const fs::path& good, const fs::path& bad) { WriteAll(bad, Cut(good, 0, 10)); }},
        BadFile{"first bytes missing", [](const fs::path& good, const fs::path& bad) { WriteAll(bad, Cut(good, 100, 0)); }}),
    [](const ::testing::TestParamInfo<BadFile>& info) {
      // GoogleTest allows no spaces in parameter names, so "cut at half" becomes cut_at_half. The
      // names must also stay unique within the suite.
      std::string n = info.param.what;
      for (char& c : n) {
        if (c == ' ') c = '_';
      }
      return n;
    });

TEST(AssetBundleCacheTest, ClearingTheDownloadCacheSucceeds) { EXPECT_TRUE(AssetBundle::ClearCache()); }

}  // namespace
}  // namespace arbook::test
