// The video bundle as the base scene opens it: the asynchronous open (archive index and the
// length of every clip, no decoding) polled to completion, then the 27 clip slots filled by
// page name. Beside it, in the same run, reading the same file's bytes once.
//
//   bench_bundle_open [--bundle FILE] [--reps R]
// Without --bundle, 27 demo page videos (4 to 8 s, 640 x 360) are made and packed first.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "common/ratio.h"
#include "demo/demo_content.h"
#include "demo/demo_video.h"
#include "demo/text_painter.h"
#include "pack/bundle_packer.h"
#include "platform/services/asset_bundle.h"
#include "hosts/common/host_platform.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSlots = 27;

bool MakeBundle(const fs::path& work, const fs::path& bundle) {
  const std::string font = arbook::demo::DefaultFontPath();
  std::atomic<int> next{0}, failed{0};
  auto worker = [&] {
    for (int i; (i = next++) < kSlots;) {
      const fs::path clip = work / "video" / (arbook::demo::PageContentName(i) + ".mp4");
      if (!arbook::demo::EncodeDemoVideo(clip, arbook::demo::PageVideoOptions(i, font), nullptr)) ++failed;
    }
  };
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < std::max(1u, std::thread::hardware_concurrency()); ++t) pool.emplace_back(worker);
  for (auto& t : pool) t.join();
  std::string error;
  if (failed > 0 || !arbook::pack::PackFolder(work, bundle, &error)) {
    std::fprintf(stderr, "cannot make the bundle: %s\n", error.c_str());
    return false;
  }
  return true;
}

std::size_t ReadOnce(const fs::path& file) {
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return 0;
  std::vector<char> bytes(static_cast<std::size_t>(fs::file_size(file)));
  const std::size_t n = std::fread(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  return n;
}

// What VideoManager's BundleLoad does, without the frames in between.
int OpenAndFill(const fs::path& file) {
  auto op = arbook::AssetBundle::LoadFromFileAsync(file.string());
  while (!op->done()) std::this_thread::yield();
  auto bundle = op->assetBundle();
  if (!bundle) return 0;
  std::vector<arbook::VideoClipPtr> clips(kSlots);
  int filled = 0;
  for (int i = 0; i < kSlots; ++i) {
    clips[static_cast<std::size_t>(i)] = bundle->LoadVideoClip(arbook::demo::PageContentName(i));
    if (clips[static_cast<std::size_t>(i)] && clips[static_cast<std::size_t>(i)]->length > 0) ++filled;
  }
  return filled;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path bundle;
  int reps = 15;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--bundle" && i + 1 < argc) bundle = argv[++i];
    else if (a == "--reps" && i + 1 < argc) reps = std::max(1, std::atoi(argv[++i]));
    else {
      std::fprintf(stderr, "usage: bench_bundle_open [--bundle FILE] [--reps R]\n");
      return 2;
    }
  }
  arbook::InstallLibraryBackends();

  fs::path work;
  if (bundle.empty()) {
    work = fs::temp_directory_path() / ("arbook-bench-bundle-" + std::to_string(std::random_device{}()));
    bundle = work / "Video_BK";
    if (!MakeBundle(work / "in", bundle)) return 1;
  }

  const int filled = OpenAndFill(bundle);
  if (filled != kSlots) {
    std::fprintf(stderr, "only %d of %d slots filled from %s\n", filled, kSlots, bundle.c_str());
    return 1;
  }
  const double bytes = static_cast<double>(fs::file_size(bundle));
  const double read = bench::MedianSeconds(reps, [&] { ReadOnce(bundle); });
  const double open = bench::MedianSeconds(reps, [&] { OpenAndFill(bundle); });
  std::printf("bundle %s: %.1f MB, %d clips\n", bundle.c_str(), bytes / (1 << 20), kSlots);
  bench::PrintPair("open + fill 27 slots vs read file once", open * 1000, "read", read * 1000, "ms");
  bench::Ratio("bundle_open_27_ms", open * 1000, "<=", 50);
  bench::Ratio("bundle_open_27_vs_read", open / read, "<=", 8);
  if (!work.empty()) fs::remove_all(work);
  return 0;
}
