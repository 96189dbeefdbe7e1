/*
 * Supplies the bundle tests with a scratch folder per test, whole-file reading and writing, PNG
 * data made directly with libpng, and a polling open with a time limit. The fixture installs the
 * library backends before the test body runs and removes the folder afterwards. Test pictures go
 * from pixels to PNG bytes in memory, and are then written to disk for packing.
 */
#include "bundle_test_support.h"

#include <png.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

#include "hosts/common/host_platform.h"

namespace arbook::test {

namespace fs = std::filesystem;

void InstallBackends() { InstallLibraryBackends(); }

void ScratchDirTest::SetUp() {
  InstallBackends();
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "-" + info->name();
  for (char& c : name) {
    // Parameterised tests have slashes in their names, which would otherwise turn into nested
    // folders.
    if (c == '/') c = '_';
  }
  // The random suffix keeps runs of the same test at the same time apart.
  dir = fs::temp_directory_path() / ("arbook-bundles-" + name + "-" + std::to_string(std::random_device{}()));
  fs::remove_all(dir);
  fs::create_directories(dir);
}

void ScratchDirTest::TearDown() { fs::remove_all(dir); }

std::vector<std::uint8_t> ReadAll(const fs::path& path) {
  // A file that cannot be opened reads as an empty vector.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

namespace {
void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  // libpng hands back the pointer given to png_set_write_fn, here the output vector.
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
}  // namespace

std::vector<std::uint8_t> LibpngRgba(int width, int height, const std::vector<Color32>& topDownPixels) {
  std::vector<std::uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back here; the structs are freed and the result is empty.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, &AppendBytes, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int row = 0; row < height; ++row) {
    // Rows are passed as raw memory, so Color32 must be four bytes in RGBA order.
    png_write_row(png, reinterpret_cast<png_const_bytep>(topDownPixels.data() + static_cast<std::size_t>(row) * width));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::shared_ptr<AssetBundle> OpenPolling(const std::string& path) {
  auto op = AssetBundle::LoadFromFileAsync(path);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!op->done()) {
    // A stuck open fails the test after 20 seconds and returns null instead of hanging the run.
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << "opening " << path << " never finished";
      return nullptr;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Progress must read full once done, even when the open failed and the bundle is null.
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  return op->assetBundle();
}

}  // namespace arbook::test
