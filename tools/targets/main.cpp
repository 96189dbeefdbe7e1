// arbook-targets: the AR target database.
//   arbook-targets build --out DB DIR [--width METRES] [--sizes TARGETS_TXT]
//                                                         targets from the pictures in DIR
//   arbook-targets match --db DB PICTURE...              what the recognizer finds in pictures
//   arbook-targets rate DIR [--min SCORE]                 how well each picture in DIR will be
//                                                         recognised, 0-100, and look-alike pairs;
//                                                         fails when one scores under SCORE
//   arbook-targets calibrate --db DB PICTURE           the camera's focal length from a photo of
//                                                         a printed target turned away by 20-60
//                                                         degrees
// match prints one line per target found, "PICTURE NAME x0 y0 x1 y1 x2 y2 x3 y3" (corners
// top-left, top-right, bottom-right, bottom-left in the picture's pixels), or "PICTURE none".
// calibrate prints "PICTURE NAME fx FOCAL distance METRES tilt DEGREES" for the target found.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include <opencv2/imgcodecs.hpp>

#include "platform/backends/opencv/image_target_recognizer.h"
#include "platform/media/picture_header.h"
#include "platform/services/ar_target_list.h"
#include "targets/focal_length.h"
#include "targets/target_database.h"
#include "targets/target_rating.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: arbook-targets build --out DB DIR [--width METRES] [--sizes TARGETS_TXT]\n"
               "       arbook-targets match --db DB PICTURE...\n"
               "       arbook-targets rate DIR [--min SCORE]\n"
               "       arbook-targets calibrate --db DB PICTURE...\n");
  return 2;
}

int Build(const std::vector<std::string>& args) {
  std::string out, dir;
  arbook::targets::BuildOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--out" && i + 1 < args.size()) {
      out = args[++i];
    } else if (args[i] == "--width" && i + 1 < args.size()) {
      char* end = nullptr;
      options.printedWidth = std::strtof(args[++i].c_str(), &end);
      if (*end || !(options.printedWidth > 0 && options.printedWidth < 100)) return Usage();
    } else if (args[i] == "--sizes" && i + 1 < args.size()) {
      // The printed sizes of an existing target list (the sim kit's), so both lists agree.
      std::ifstream in(args[++i], std::ios::binary);
      std::ostringstream text;
      text << in.rdbuf();
      std::string error;
      auto list = in ? arbook::ParseTargetList(text.str(), &error) : std::nullopt;
      if (!list) {
        std::fprintf(stderr, "arbook-targets: --sizes %s: %s\n", args[i].c_str(), in ? error.c_str() : "cannot read");
        return 1;
      }
      for (const auto& t : *list) options.sizes[t.name] = {t.size.x, t.size.y};
    } else if (dir.empty() && args[i].rfind("--", 0) != 0) {
      dir = args[i];
    } else {
      return Usage();
    }
  }
  if (out.empty() || dir.empty()) return Usage();
  std::string log, error;
  if (!arbook::targets::BuildDatabase(dir, out, options, log, error)) {
    std::fprintf(stderr, "arbook-targets: %s\n", error.c_str());
    return 1;
  }
  std::fputs(log.c_str(), stdout);
  return 0;
}

// `--db DB PICTURE...`: the database's recognizer and the pictures, or the exit status of a
// refusal (usage 2, an unreadable database 1).
struct DatabaseRun {
  std::unique_ptr<arbook::opencv::ImageTargetRecognizer> recognizer;
  std::vector<std::string> pictures;
  int refusal = 0;
};

DatabaseRun OpenDatabaseRun(const std::vector<std::string>& args) {
  DatabaseRun run;
  std::string db;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--db" && i + 1 < args.size())
      db = args[++i];
    else if (args[i].rfind("--", 0) == 0) {
      run.refusal = Usage();
      return run;
    } else
      run.pictures.push_back(args[i]);
  }
  if (db.empty() || run.pictures.empty()) {
    run.refusal = Usage();
    return run;
  }
  std::vector<arbook::opencv::TargetFeatures> targets;
  std::string error;
  if (!arbook::targets::LoadDatabase(db, targets, error)) {
    std::fprintf(stderr, "arbook-targets: %s: %s\n", db.c_str(), error.c_str());
    run.refusal = 1;
    return run;
  }
  run.recognizer = std::make_unique<arbook::opencv::ImageTargetRecognizer>(std::move(targets));
  return run;
}

// A picture in grey, its header checked first: a picture too large is refused before the decoder
// takes its memory, one too small to hold a page is `tooSmall`, and a decoder's failure is a
// message too (in `why`).
enum class PictureRead { ok, tooSmall, unreadable };

PictureRead ReadPicture(const std::string& path, cv::Mat& grey, std::string& why) {
  arbook::picture_header::Header header;
  const arbook::picture_header::Verdict verdict = arbook::picture_header::CheckFile(path, &header);
  if (verdict == arbook::picture_header::Verdict::tooSmall) return PictureRead::tooSmall;
  if (verdict != arbook::picture_header::Verdict::fits) {
    why = arbook::picture_header::Describe(verdict, header);
    return PictureRead::unreadable;
  }
  try {
    grey = cv::imread(path, cv::IMREAD_GRAYSCALE);
  } catch (const std::exception&) {
    grey.release();
  }
  if (grey.empty()) {
    why = "the picture does not decode";
    return PictureRead::unreadable;
  }
  return PictureRead::ok;
}

int Match(const std::vector<std::string>& args) {
  DatabaseRun run = OpenDatabaseRun(args);
  if (!run.recognizer) return run.refusal;
  arbook::opencv::ImageTargetRecognizer& recognizer = *run.recognizer;
  int status = 0;
  for (const auto& path : run.pictures) {
    cv::Mat grey;
    std::string why;
    const PictureRead read = ReadPicture(path, grey, why);
    if (read == PictureRead::tooSmall) {
      std::printf("%s none\n", path.c_str());
      continue;
    }
    if (read != PictureRead::ok) {
      std::fprintf(stderr, "arbook-targets: cannot read the picture %s: %s\n", path.c_str(), why.c_str());
      status = 1;
      continue;
    }
    decltype(recognizer.Search(grey)) found;
    try {
      found = recognizer.Search(grey);
    } catch (const std::exception&) {
      std::fprintf(stderr, "arbook-targets: cannot read the picture %s: recognition failed on it\n", path.c_str());
      status = 1;
      continue;
    }
    if (found.empty()) std::printf("%s none\n", path.c_str());
    for (const auto& d : found) {
      std::printf("%s %s", path.c_str(), recognizer.targets()[d.target].name.c_str());
      for (const auto& c : d.corners) std::printf(" %.1f %.1f", c.x, c.y);
      std::printf("\n");
    }
  }
  return status;
}

int Rate(const std::vector<std::string>& args) {
  std::string dir;
  int minScore = -1;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--min" && i + 1 < args.size()) {
      char* end = nullptr;
      minScore = static_cast<int>(std::strtol(args[++i].c_str(), &end, 10));
      if (*end || minScore < 0 || minScore > 100) return Usage();
    } else if (dir.empty() && args[i].rfind("--", 0) != 0) {
      dir = args[i];
    } else {
      return Usage();
    }
  }
  if (dir.empty()) return Usage();
  std::vector<std::string> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    const std::string ext = entry.path().extension().string();
    if (entry.is_regular_file() && (ext == ".png" || ext == ".jpg" || ext == ".jpeg")) files.push_back(entry.path().string());
  }
  if (ec || files.empty()) {
    std::fprintf(stderr, "arbook-targets: no pictures in %s\n", dir.c_str());
    return 1;
  }
  std::sort(files.begin(), files.end());
  std::vector<cv::Mat> pictures;
  std::vector<std::string> names;
  for (const auto& f : files) {
    cv::Mat picture = cv::imread(f, cv::IMREAD_COLOR);
    if (picture.empty()) {
      std::fprintf(stderr, "arbook-targets: cannot read the picture %s\n", f.c_str());
      return 1;
    }
    pictures.push_back(std::move(picture));
    names.push_back(std::filesystem::path(f).stem().string());
  }
  const auto ratings = arbook::targets::RateTargets(pictures, names);
  int status = 0;
  for (const auto& r : ratings) {
    std::printf("%s %d keypoints %d spread %.2f repeatability %.2f nearest %s similarity %.2f\n", r.name.c_str(), r.score,
                r.keypoints, r.spread, r.repeatability, r.nearest.empty() ? "-" : r.nearest.c_str(), r.similarity);
    if (r.score < minScore) status = 1;
  }
  for (const auto& [a, b] : arbook::targets::LookAlikes(ratings)) std::printf("look-alike %s %s\n", a.c_str(), b.c_str());
  if (status) std::fprintf(stderr, "arbook-targets: a picture scores under %d\n", minScore);
  return status;
}

int Calibrate(const std::vector<std::string>& args) {
  DatabaseRun run = OpenDatabaseRun(args);
  if (!run.recognizer) return run.refusal;
  arbook::opencv::ImageTargetRecognizer& recognizer = *run.recognizer;
  int status = 0;
  for (const auto& path : run.pictures) {
    cv::Mat grey;
    std::string why;
    if (ReadPicture(path, grey, why) != PictureRead::ok) {
      std::fprintf(stderr, "arbook-targets: cannot read the picture %s%s%s\n", path.c_str(), why.empty() ? "" : ": ",
                   why.c_str());
      status = 1;
      continue;
    }
    const auto found = recognizer.Search(grey);
    if (found.empty()) {
      std::fprintf(stderr, "arbook-targets: %s: no target found\n", path.c_str());
      status = 1;
      continue;
    }
    const auto& target = recognizer.targets()[found.front().target];
    const auto m = arbook::targets::MeasureFocalLength(found.front().homography, grey.size(), target.imageWidth,
                                                       target.imageHeight, target.printedWidth);
    if (!m) {
      std::fprintf(stderr, "arbook-targets: %s: the page faces the camera too squarely to measure; turn it away by "
                   "20 to 60 degrees\n", path.c_str());
      status = 1;
      continue;
    }
    std::printf("%s %s fx %.1f distance %.3f tilt %.1f\n", path.c_str(), target.name.c_str(), m->focalPixels,
                m->distance, m->tiltDegrees);
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string verb = argv[1];
  std::vector<std::string> args(argv + 2, argv + argc);
  if (verb == "build") return Build(args);
  if (verb == "match") return Match(args);
  if (verb == "calibrate") return Calibrate(args);
  if (verb == "rate") return Rate(args);
  return Usage();
}
