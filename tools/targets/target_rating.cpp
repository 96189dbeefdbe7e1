/*
 * Scores pictures as recognition targets from ORB features and names the pairs likely to be
 * confused. Each picture is first turned grey, shrunk if large, and measured alone for the number,
 * spread and persistence of its keypoints, and its descriptors are kept. Comparison between
 * pictures waits until all descriptors exist, and the scores come last because they include the
 * similarity to the nearest other picture. The look-alike search then works from the names and
 * similarities in those ratings alone.
 */
#include "targets/target_rating.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <opencv2/calib3d.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>

#include "platform/backends/opencv/orb_settings.h"

namespace arbook::targets {

namespace {

constexpr int kFeatures = 400;
// Descriptor distance of a close match (a page point matched by chance lies far above).
constexpr int kCloseDistance = 40;

cv::Mat Grey(const cv::Mat& picture) {
  cv::Mat grey = picture;
  if (picture.channels() == 3) cv::cvtColor(picture, grey, cv::COLOR_BGR2GRAY);
  if (picture.channels() == 4) cv::cvtColor(picture, grey, cv::COLOR_BGRA2GRAY);
  // The factor is capped at 1, so pictures are never enlarged: 1280x960 becomes 640x480, while
  // 500x400 keeps its size.
  const double s = std::min(1.0, 640.0 / std::max(grey.cols, grey.rows));
  cv::Mat out;
  cv::resize(grey, out, cv::Size(), s, s, cv::INTER_AREA);
  return out;
}

// The page turned away by `degrees` about an axis at `axisDegrees`, at `scale`, in its canvas.
cv::Mat Warp(cv::Size size, double degrees, double axisDegrees, double scale) {
  const double w = size.width, h = size.height, f = std::max(w, h) * 1.2;
  const double a = degrees * CV_PI / 180, axis = axisDegrees * CV_PI / 180;
  cv::Matx33d R;
  cv::Rodrigues(cv::Vec3d(std::cos(axis), std::sin(axis), 0) * a, R);
  const cv::Matx33d K(f * scale, 0, w / 2, 0, f * scale, h / 2, 0, 0, 1);
  // The page lies in the plane z = 0, so the rotation's third column drops out and the translation
  // (0, 0, f) takes its place. At distance f and focal length f * scale, an untilted page appears
  // at exactly `scale` about the canvas centre.
  const cv::Matx33d Rt(R(0, 0), R(0, 1), 0, R(1, 0), R(1, 1), 0, R(2, 0), R(2, 1), f);
  const cv::Matx33d T(1, 0, -w / 2, 0, 1, -h / 2, 0, 0, 1);
  return cv::Mat(K * Rt * T);
}

double Repeatability(const cv::Mat& grey, const std::vector<cv::KeyPoint>& kps) {
  if (kps.empty()) return 0;
  const struct {
    double tilt, axis, scale;
  } warps[] = {{50, 0, 0.8}, {50, 90, 0.8}, {35, 45, 0.5}, {0, 0, 0.4}};
  double sum = 0;
  for (const auto& w : warps) {
    const cv::Mat H = Warp(grey.size(), w.tilt, w.axis, w.scale);
    cv::Mat seen;
    cv::warpPerspective(grey, seen, H, grey.size(), cv::INTER_AREA, cv::BORDER_CONSTANT, cv::Scalar(255));
    std::vector<cv::KeyPoint> again;
    opencv::MakeOrb(kFeatures)->detect(seen, again);
    std::vector<cv::Point2f> pts, back;
    for (auto& k : again) pts.push_back(k.pt);
    if (!pts.empty()) cv::perspectiveTransform(pts, back, H.inv());
    int found = 0;
    // The radius is in picture pixels and grows as the view shrinks: 5 at scale 0.5, 6.25 at 0.4.
    // Each original keypoint counts at most once, though several may be matched by the same
    // returned one.
    for (auto& k : kps) {
      // A keypoint comes back when one lands within a few picture pixels of it.
      const double radius = 2.5 / w.scale;
      for (auto& b : back)
        if (std::abs(b.x - k.pt.x) < radius && std::abs(b.y - k.pt.y) < radius) {
          ++found;
          break;
        }
    }
    sum += double(found) / kps.size();
  }
  return sum / std::size(warps);
}

}  // namespace

std::vector<TargetRating> RateTargets(const std::vector<cv::Mat>& pictures, const std::vector<std::string>& names) {
  const size_t n = pictures.size();
  std::vector<TargetRating> out(n);
  std::vector<cv::Mat> descriptors(n);
  for (size_t i = 0; i < n; ++i) {
    TargetRating& r = out[i];
    r.name = i < names.size() ? names[i] : std::to_string(i);
    const cv::Mat grey = Grey(pictures[i]);
    std::vector<cv::KeyPoint> kps;
    opencv::MakeOrb(kFeatures)->detectAndCompute(grey, cv::noArray(), kps, descriptors[i]);
    r.keypoints = static_cast<int>(kps.size());
    std::array<bool, 64> cells{};
    // With 480 rows, a keypoint at y = 300 falls in grid row 5.
    for (auto& k : kps)
      cells[std::clamp(int(k.pt.y * 8 / grey.rows), 0, 7) * 8 + std::clamp(int(k.pt.x * 8 / grey.cols), 0, 7)] = true;
    r.spread = std::count(cells.begin(), cells.end(), true) / 64.0;
    r.repeatability = Repeatability(grey, kps);
  }
  cv::BFMatcher matcher(cv::NORM_HAMMING);
  for (size_t i = 0; i < n; ++i)
    for (size_t j = 0; j < n; ++j) {
      if (i == j || descriptors[i].empty() || descriptors[j].empty()) continue;
      std::vector<cv::DMatch> matches;
      matcher.match(descriptors[i], descriptors[j], matches);
      int close = 0;
      for (auto& m : matches) close += m.distance <= kCloseDistance;
      // The share is of picture i's own descriptors, so the two directions of a pair can differ.
      const double similarity = double(close) / descriptors[i].rows;
      // The first comparison is taken even at similarity 0, so a nearest target is still named; on
      // a tie the earlier picture stays.
      if (out[i].nearest.empty() || similarity > out[i].similarity) {
        out[i].similarity = similarity;
        out[i].nearest = out[j].name;
      }
    }
  for (TargetRating& r : out) {
    const double keypoints = std::min(1.0, r.keypoints / 300.0);
    const double spread = std::min(1.0, r.spread / 0.6);
    const double repeat = std::min(1.0, r.repeatability / 0.8);
    const double distinct = 1 - std::min(1.0, r.similarity / 0.8);
    // The weights add up to 1. For example, 240 keypoints, spread 0.6, repeatability 0.4 and
    // similarity 0.4 give 0.2 + 0.25 + 0.15 + 0.1, a score of 70.
    r.score = static_cast<int>(std::lround(100 * (0.25 * keypoints + 0.25 * spread + 0.3 * repeat + 0.2 * distinct)));
  }
  return out;
}

std::vector<std::pair<std::string, std::string>> LookAlikes(const std::vector<TargetRating>& ratings) {
  // What every picture of a set shares (a page frame, the label's lettering) is no reason to
  // take one for another; a pair stands out when it shares far more than is usual in the set.
  std::vector<double> all;
  for (auto& r : ratings) all.push_back(r.similarity);
  double usual = 0;
  if (!all.empty()) {
    // Takes the median, the upper one for an even count: 0.05, 0.06, 0.10 and 0.30 give 0.10, so
    // the limit becomes 0.16.
    std::nth_element(all.begin(), all.begin() + all.size() / 2, all.end());
    usual = all[all.size() / 2];
  }
  const double limit = std::max(kLookAlikeSimilarity, 1.6 * usual);
  std::vector<std::pair<std::string, std::string>> pairs;
  for (auto& r : ratings) {
    if (r.nearest.empty() || r.similarity < limit) continue;
    // Ordering the two names makes A-B and B-A equal, so pictures that are each other's nearest
    // are listed once.
    std::pair<std::string, std::string> p = std::minmax(r.name, r.nearest);
    if (std::find(pairs.begin(), pairs.end(), p) == pairs.end()) pairs.push_back(p);
  }
  return pairs;
}

}  // namespace arbook::targets
