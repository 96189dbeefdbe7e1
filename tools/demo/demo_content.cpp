/*
 * Fills an output folder with generated demo content, leaving finished outputs alone so that a
 * later run picks up where an earlier one stopped. Independent outputs become jobs that a few
 * threads work through. Outputs that read other outputs, namely the printable book, the camera
 * video and the two bundles, follow on the calling thread once the workers have joined, and an
 * error from any job holds them back. Book and page numbers, names, colours and video lengths are
 * derived from one page index, 0 to 26.
 */
#include "demo/demo_content.h"

#include <algorithm>
#include <cmath>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "demo/ar_targets.h"
#include "demo/camera_video.h"
#include "demo/target_pictures.h"
#include "demo/book_art.h"
#include "demo/book_pdf.h"
#include "demo/coloring_art.h"
#include "demo/coloring_pages.h"
#include "demo/demo_video.h"
#include "demo/file_output.h"
#include "demo/figures.h"
#include "demo/glb_writer.h"
#include "demo/sounds.h"
#include "demo/text_painter.h"
#include "demo/title_art.h"
#include "demo/ui_art.h"
#include "pack/bundle_packer.h"
#include "platform/backends/png/png_codec.h"
#include "platform/services/ar_target_list.h"

namespace arbook::demo {

namespace fs = std::filesystem;

namespace {

constexpr int kPictureSize = 1024;
constexpr int kThumbSize = 256;

// A job yields an error text, or nothing when it went well.
using Job = std::function<std::optional<std::string>()>;

// Workers draw job indices from a shared counter until it passes the end, so each job runs once
// and long ones don't hold up a fixed share. The calling thread works too: threads = 4 starts
// three more, 1 starts none. A failed job doesn't stop the others, and errors are listed in the
// order they occur. Returning after the joins lets the caller read results without a lock.
void RunJobs(const std::vector<Job>& jobs, int threads, std::vector<std::string>& errors) {
  std::atomic<std::size_t> next{0};
  std::mutex lock;
  auto worker = [&] {
    for (std::size_t i; (i = next++) < jobs.size();) {
      std::optional<std::string> err;
      // An exception leaving a thread's function would end the program, so it is turned into this
      // job's error text.
      try {
        err = jobs[i]();
      } catch (const std::exception& e) {
        err = e.what();
      }
      if (err) {
        std::lock_guard g(lock);
        errors.push_back(*err);
      }
    }
  };
  std::vector<std::thread> pool;
  for (int t = 1; t < threads; ++t) pool.emplace_back(worker);
  worker();
  for (auto& t : pool) t.join();
}

// An empty encoding counts as failure, so no empty file is left behind that a later run would take
// for a finished picture.
bool SavePng(const fs::path& path, const Picture& p) {
  const auto bytes = png::Encode(p.width, p.height, p.pixels);
  return !bytes.empty() && WriteFileAtomic(path, bytes);
}

// Book is 1 to 3 and indexes the table directly. Page shifts each channel by -14, 0 or +14 in
// turn, so neighbouring pages differ: book 1 with page 0 gives 72, 146, 76. The sum is an int
// clamped to 0..255 before narrowing, so it can't wrap.
Color32 BookColour(int book, int page) {
  static const Color32 base[3] = {{86, 160, 90, 255}, {60, 120, 190, 255}, {92, 72, 150, 255}};
  const Color32 c = base[book - 1];
  const int shift = (page % 3 - 1) * 14;
  auto ch = [shift](std::uint8_t v) { return static_cast<std::uint8_t>(std::clamp(v + shift, 0, 255)); };
  return {ch(c.r), ch(c.g), ch(c.b), 255};
}

// The book's pages in the order of the target list the kits read, each at its printed size.
bool WriteDemoBook(const fs::path& assets, const fs::path& pictures, const fs::path& book, const std::string& font,
                   std::string& error) {
  // Sizes come from the list on disk rather than from DemoTargets(), so the list must be written
  // before this runs. Each picture is found by its target's name.
  const auto list = ReadTargetList(assets.string(), "BA_Bramkin", &error);
  if (!list) return false;
  std::vector<BookPage> pages;
  for (const ArTarget& t : *list) pages.push_back({t.name, t.size.x, t.size.y, pictures / (t.name + ".png")});
  return WriteBookPdf(book, pages, font, error);
}

}  // namespace

// Nine pages to a book, both numbers counted from 1: index 12 gives BK02_04.
std::string PageContentName(int index) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "BK%02d_%02d", index / 9 + 1, index % 9 + 1);
  return buf;
}

DemoVideoOptions PageVideoOptions(int index, const std::string& fontPath) {
  DemoVideoOptions options;
  options.title = PageContentName(index);
  options.subtitle = "Book " + std::to_string(index / 9 + 1) + "  -  Page " + std::to_string(index % 9 + 1);
  // Lengths run from 4 to 8 seconds in half-second steps. As 5 and 9 share no factor, the nine
  // pages of a book all differ: indices 0, 1 and 2 give 4.0, 6.5 and 4.5.
  options.seconds = 4.0 + ((index * 5) % 9) * 0.5;
  options.background = BookColour(index / 9 + 1, index % 9);
  options.seed = 100u + static_cast<unsigned>(index);
  options.fontPath = fontPath;
  return options;
}

DemoResult WriteDemoContent(const fs::path& outDir, int threads, const std::function<void(const std::string&)>& log) {
  DemoResult result;
  std::atomic<int> written{0}, kept{0};
  const std::string font = DefaultFontPath();
  if (font.empty()) log("no font found: pictures and videos get no text");

  const fs::path bk = outDir / "bk", assets = outDir / "assets", stage = outDir / ".stage";
  const fs::path coloringBundle = bk / "ARColoring_BK", videoBundle = bk / "Video_BK";
  const fs::path coloringStage = stage / "ARColoring_BK", videoStage = stage / "Video_BK";

  // Each job makes one output unless it is already there.
  std::vector<Job> jobs;
  // The check happens when the job runs and looks at existence alone: to have an output made again
  // after its drawing code changed, delete the file. Target and make are copied because they end
  // with this call, while the counters are captured by reference and outlive the jobs.
  auto once = [&](fs::path target, std::function<bool(const fs::path&)> make) {
    jobs.push_back([&, target, make]() -> std::optional<std::string> {
      std::error_code ec;
      if (fs::exists(target, ec)) {
        ++kept;
        return std::nullopt;
      }
      if (!make(target)) return "cannot write " + target.string();
      ++written;
      return std::nullopt;
    });
  };

  // Videos first: they take longest.
  std::error_code ec;
  // A finished bundle stands for its whole staging folder: its files are neither made nor packed
  // again, and it counts as one kept output.
  const bool needVideos = !fs::exists(videoBundle, ec);
  const bool needPictures = !fs::exists(coloringBundle, ec);
  if (!needVideos) ++kept;
  if (!needPictures) ++kept;
  if (needVideos) {
    for (int i = 0; i < 27; ++i) {
      once(videoStage / "video" / (PageContentName(i) + ".mp4"),
           [i, &font](const fs::path& p) { return EncodeDemoVideo(p, PageVideoOptions(i, font), nullptr); });
    }
  }
  if (needPictures) {
    for (int i = 0; i < kColoringPages; ++i) {
      const std::string name = ColoringPageName(i);
      const fs::path picture = coloringStage / "coloring" / (name + ".png");
      const fs::path thumb = coloringStage / "coloring" / ("thumb_" + name + ".png");
      // The thumbnail is written first, so an existing picture means both are there.
      once(picture, [i, thumb](const fs::path& p) {
        const Picture pic = DrawColoringPage(i, kPictureSize);
        return SavePng(thumb, png::Resize(pic, kThumbSize, kThumbSize)) && SavePng(p, pic);
      });
    }
  }
  // The list must be complete before the loop below, whose jobs hold references to its elements; a
  // later push_back could move them.
  std::vector<ArtPiece> art = UiArt();
  for (ArtPiece& piece : TitleArt()) art.push_back(std::move(piece));
  for (ArtPiece& piece : ColoringArt()) art.push_back(std::move(piece));
  for (const ArtPiece& piece : art) {
    once(assets / (piece.path + ".png"), [&piece](const fs::path& p) {
      const Picture pic = piece.draw();
      // A picture whose size differs from the declared one is not saved and is reported as a
      // failed write.
      return pic.width == piece.width && pic.height == piece.height && SavePng(p, pic);
    });
  }
  for (int book = 1; book <= 3; ++book) {
    const std::string n = std::to_string(book);
    once(assets / "covers" / ("cover" + n + ".png"), [book, &font](const fs::path& p) { return SavePng(p, DrawCover(book, font)); });
    once(assets / "shadeTxts" / ("shadeTxt" + n + ".png"),
         [book, &font](const fs::path& p) { return SavePng(p, DrawTitleText(book, font)); });
  }
  const std::pair<const char*, std::vector<std::int16_t> (*)()> sounds[] = {
      {"backMusic", &BackgroundMusic},   {"waveSound", &WaveSound},           {"jumpSound", &JumpSound},
      {"danceSound", &DanceSound},       {"titleScanSound", &TitleScanSound}, {"recognitionSound", &RecognitionSound}};
  for (const auto& [name, make] : sounds) {
    once(assets / "sounds" / (std::string(name) + ".wav"), [make](const fs::path& p) { return WriteWav(p, make(), kSoundRate); });
  }

  // The target list is written whenever it differs from the file there, so that a change of
  // the printed sizes reaches the database and the printed book.
  const fs::path targetList = assets / "BA_Bramkin" / "targets.txt";
  // Set by a worker and read after the join, to decide whether the printed book must be made
  // again.
  std::atomic<bool> targetListWritten{false};
  jobs.push_back([&]() -> std::optional<std::string> {
    const std::string text = TargetListText();
    std::ifstream in(targetList, std::ios::binary);
    // A missing file reads as empty text, which differs from the list because that starts with a
    // header line, so one comparison covers both cases.
    if (std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()) == text) {
      ++kept;
      return std::nullopt;
    }
    if (!WriteFileAtomic(targetList, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}))
      return "cannot write " + targetList.string();
    targetListWritten = true;
    ++written;
    return std::nullopt;
  });
  // The AR target pictures, from which arbook-targets builds the recognizer's database; their
  // shapes follow the printed sizes of targets.txt.
  const std::vector<DemoTarget> targets = DemoTargets();
  for (size_t i = 0; i < targets.size(); ++i) {
    const DemoTarget& t = targets[i];
    once(outDir / "targets" / "pictures" / (t.name + ".png"), [i, t, &font](const fs::path& p) {
      // Width is fixed and height follows the printed shape: a cover of 0.18 by 0.24 m becomes 600
      // x 800, a square page 600 x 600. Rounding keeps a quotient just under a whole number from
      // losing a pixel.
      const int width = 600, height = static_cast<int>(std::lround(600 * t.height / t.width));
      return SavePng(p, DrawTargetPicture(static_cast<int>(i), t.name, width, height, font));
    });
  }
  // The camera video over three pages waits for their pictures, so it is made after the jobs.
  // The figures take milliseconds to make, so they are made every run and written only when
  // they differ from the file there: a changed design replaces the old file.
  for (const std::string& name : FigureNames()) {
    const fs::path target = assets / "characters" / (name + ".glb");
    jobs.push_back([&, name, target]() -> std::optional<std::string> {
      const std::vector<std::uint8_t> bytes = EncodeGlb(MakeFigure(name));
      // Checked before the comparison, since a missing file also reads as empty and would
      // otherwise pass for an unchanged figure.
      if (bytes.empty()) return "cannot make the figure " + name;
      std::ifstream in(target, std::ios::binary);
      const std::vector<std::uint8_t> old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (old == bytes) {
        ++kept;
        return std::nullopt;
      }
      if (!WriteFileAtomic(target, bytes)) return "cannot write " + target.string();
      ++written;
      return std::nullopt;
    });
  }

  RunJobs(jobs, std::max(1, threads), result.errors);

  // The printable book waits for the target pictures and the list, and is made again when the
  // list changed.
  const fs::path book = outDir / "targets" / "demo_book.pdf";
  if (result.errors.empty() && (targetListWritten || !fs::exists(book, ec))) {
    std::string error;
    if (WriteDemoBook(assets, outDir / "targets" / "pictures", book, font, error)) {
      ++written;
      log("wrote " + book.string());
    } else {
      result.errors.push_back("cannot make the demo book: " + error);
    }
  } else if (result.errors.empty()) {
    ++kept;
  }

  const fs::path cameraVideo = outDir / "camera" / "camera.mp4";
  // One target from each book. With the default options the video lasts 23 seconds: 2 of lead-in,
  // three stays of 3, two moves of 4 and 4 of lead-out.
  if (result.errors.empty() && !fs::exists(cameraVideo, ec)) {
    CameraVideoOptions options;
    for (const char* page : {"BK01_01", "BK02_05", "BK03_CHA02"})
      options.pages.push_back(outDir / "targets" / "pictures" / (std::string(page) + ".png"));
    std::string error;
    if (WriteCameraVideo(cameraVideo, options, error)) {
      ++written;
      log("wrote " + cameraVideo.string());
    } else {
      result.errors.push_back("cannot make the camera video: " + error);
    }
  } else if (result.errors.empty()) {
    ++kept;
  }

  // Packs a staging folder, then deletes it. After any error it does nothing, so the staged files
  // stay and the next run makes just the missing ones. The bundle counts as written besides its
  // files: a first run adds 28 for the videos, 27 files and the bundle.
  auto pack = [&](bool needed, const fs::path& from, const fs::path& to) {
    if (!needed || !result.errors.empty()) return;
    std::string error;
    if (!pack::PackFolder(from, to, &error)) {
      result.errors.push_back("cannot pack " + to.string() + ": " + error);
      return;
    }
    ++written;
    log("wrote " + to.string());
    fs::remove_all(from, ec);
  };
  pack(needPictures, coloringStage, coloringBundle);
  pack(needVideos, videoStage, videoBundle);
  fs::remove(stage, ec);  // only when empty

  result.written = written;
  result.kept = kept;
  return result;
}

}  // namespace arbook::demo
