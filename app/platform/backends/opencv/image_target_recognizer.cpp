#include "platform/backends/opencv/image_target_recognizer.h"

#include <algorithm>
#include <cmath>

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/video/tracking.hpp>

#include "platform/backends/opencv/orb_settings.h"

namespace arbook::opencv {

namespace {

// A match is kept when its distance is small, and, if the runner-up belongs to another
// target, clearly smaller than the runner-up's. Runners-up of the same target are the same
// page point seen in another of the builder's views, not a rival.
constexpr int kMaxDistance = 64;
constexpr double kRatio = 0.8;
// A target on the shortlist has at least this many frame descriptors nearest to it.
constexpr int kMinShortlistVotes = 3;
// Tree nodes read per frame descriptor: small ones for the shortlist, then, among the
// shortlisted targets alone, nodes holding at least kCloseRowsPerTarget rows per target of the
// data set, so that the region searched for a target's match is as wide with a thousand
// targets as with forty.
constexpr int kProbes = 3;
constexpr int kCloseProbes = 2;
constexpr int kCloseRowsPerTarget = 32;
constexpr int kTurnBins = 24;

}  // namespace

ImageTargetRecognizer::ImageTargetRecognizer(std::vector<TargetFeatures> targets, RecognizerOptions options)
    : targets_(std::move(targets)), options_(options) {
  size_t rows = 0;
  for (auto& t : targets_) rows += t.keypoints.size();
  std::vector<std::uint8_t> all;
  all.reserve(rows * TargetFeatures::kDescriptorBytes);
  owner_.reserve(rows);
  keypointOf_.reserve(rows);
  int row = 0;
  for (int ti = 0; ti < static_cast<int>(targets_.size()); ++ti) {
    const auto& t = targets_[ti];
    for (size_t k = 0; k < t.keypoints.size(); ++k, ++row) {
      const std::uint8_t* d = t.descriptors.data() + k * TargetFeatures::kDescriptorBytes;
      all.insert(all.end(), d, d + TargetFeatures::kDescriptorBytes);
      owner_.push_back(ti);
      keypointOf_.push_back(static_cast<int>(k));
    }
  }
  (void)row;
  if (rows > 0) index_ = std::make_unique<DescriptorIndex>(all.data(), owner_.data(), static_cast<int>(rows));
}

ImageTargetRecognizer::~ImageTargetRecognizer() = default;

std::array<cv::Point2f, 4> ImageTargetRecognizer::Corners(const cv::Matx33d& homography, const TargetFeatures& target) {
  std::vector<cv::Point2f> in = {{0, 0},
                                  {float(target.imageWidth), 0},
                                  {float(target.imageWidth), float(target.imageHeight)},
                                  {0, float(target.imageHeight)}},
                           out;
  cv::perspectiveTransform(in, out, cv::Mat(homography));
  return {out[0], out[1], out[2], out[3]};
}

bool ImageTargetRecognizer::PlausibleQuad(const std::array<cv::Point2f, 4>& c, cv::Size frame) {
  for (auto& p : c)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  std::vector<cv::Point2f> quad(c.begin(), c.end());
  if (!cv::isContourConvex(quad)) return false;
  const double area = std::abs(cv::contourArea(quad));
  if (area < 0.002 * frame.area()) return false;
  // Far larger than the frame: a page held against the lens is not recognised, and such
  // homographies are mostly degenerate fits.
  if (area > 16.0 * frame.area()) return false;
  for (int i = 0; i < 4; ++i) {
    cv::Point2f a = c[i], b = c[(i + 1) % 4], d = c[(i + 3) % 4];
    cv::Point2f u = b - a, v = d - a;
    const double lu = std::hypot(u.x, u.y), lv = std::hypot(v.x, v.y);
    if (lu < 8 || lv < 8) return false;
    const double cosAngle = (u.x * v.x + u.y * v.y) / (lu * lv);
    if (std::abs(cosAngle) > 0.94) return false;  // corners between about 20 and 160 degrees
  }
  return true;
}

void ImageTargetRecognizer::FrameFeatures::BuildGrid(cv::Size size) {
  columns = (size.width + kCell - 1) / kCell;
  rows = (size.height + kCell - 1) / kCell;
  cells.assign(size_t(columns) * rows, {});
  for (int i = 0; i < static_cast<int>(keypoints.size()); ++i) {
    const int cx = std::clamp(int(keypoints[i].pt.x) / kCell, 0, columns - 1);
    const int cy = std::clamp(int(keypoints[i].pt.y) / kCell, 0, rows - 1);
    cells[size_t(cy) * columns + cx].push_back(i);
  }
}

void ImageTargetRecognizer::Refine(const FrameFeatures& frame, const TargetFeatures& target, TargetDetection& d) const {
  // Guided matching: every target keypoint, placed by the first fit, takes the frame keypoint
  // near it with the closest descriptor. The new matches spread over the whole page, so the
  // second fit is far more exact than the first, which rests on a few dozen matches.
  std::vector<cv::Point2f> targetPts, placed;
  targetPts.reserve(target.keypoints.size());
  for (auto& k : target.keypoints) targetPts.push_back({k.x, k.y});
  cv::perspectiveTransform(targetPts, placed, cv::Mat(d.homography));
  constexpr float kRadius = 6;
  constexpr int kMaxGuidedDistance = 56;
  std::vector<int> bestFor(frame.keypoints.size(), -1), bestDistance(frame.keypoints.size(), 257);
  for (size_t i = 0; i < placed.size(); ++i) {
    const cv::Point2f p = placed[i];
    if (!(p.x >= 0 && p.y >= 0 && p.x < frame.columns * FrameFeatures::kCell && p.y < frame.rows * FrameFeatures::kCell))
      continue;
    const std::uint8_t* td = target.descriptors.data() + i * TargetFeatures::kDescriptorBytes;
      const int cx = int(p.x) / FrameFeatures::kCell, cy = int(p.y) / FrameFeatures::kCell;
    for (int y = std::max(0, cy - 1); y <= std::min(frame.rows - 1, cy + 1); ++y)
      for (int x = std::max(0, cx - 1); x <= std::min(frame.columns - 1, cx + 1); ++x)
        for (int f : frame.cells[size_t(y) * frame.columns + x]) {
          const cv::Point2f q = frame.keypoints[f].pt;
          if (std::abs(q.x - p.x) > kRadius || std::abs(q.y - p.y) > kRadius) continue;
          const int dist = DescriptorIndex::Distance(td, frame.descriptors.ptr<std::uint8_t>(f));
          if (dist <= kMaxGuidedDistance && dist < bestDistance[f]) {
            bestDistance[f] = dist;
            bestFor[f] = static_cast<int>(i);
          }
        }
  }
  std::vector<cv::Point2f> src, dst;
  for (size_t f = 0; f < bestFor.size(); ++f)
    if (bestFor[f] >= 0) {
      src.push_back(targetPts[bestFor[f]]);
      dst.push_back(frame.keypoints[f].pt);
    }
  if (static_cast<int>(src.size()) <= d.inliers) return;
  std::vector<unsigned char> mask;
  cv::Mat H = cv::findHomography(src, dst, cv::RANSAC, 3.0, mask, 400, 0.995);
  if (H.empty()) return;
  const int inliers = static_cast<int>(std::count(mask.begin(), mask.end(), 1));
  if (inliers <= d.inliers) return;
  d.homography = cv::Matx33d(H);
  d.targetPoints.clear();
  d.framePoints.clear();
  for (size_t i = 0; i < mask.size(); ++i)
    if (mask[i]) {
      d.targetPoints.push_back(src[i]);
      d.framePoints.push_back(dst[i]);
    }
  d.inliers = inliers;
}

void ImageTargetRecognizer::Align(const cv::Mat& grey, const TargetFeatures& target, TargetDetection& d) {
  // Keypoints may cover only part of the page (the rest out of view, covered or plain), and a
  // homography fitted to a part bends at the far corners. Aligning the page's thumbnail by its
  // intensities uses every visible pixel of it and corrects that.
  const int side = TargetFeatures::kThumbnailSide;
  if (target.thumbnail.size() != size_t(side) * side) return;
  const cv::Mat thumb(side, side, CV_8U, const_cast<std::uint8_t*>(target.thumbnail.data()));
  const cv::Matx33d toTarget(double(target.imageWidth) / side, 0, 0.5 * target.imageWidth / side - 0.5, 0,
                             double(target.imageHeight) / side, 0.5 * target.imageHeight / side - 0.5, 0, 0, 1);
  cv::Mat warp(d.homography * toTarget);
  warp.convertTo(warp, CV_32F);
  warp /= warp.at<float>(2, 2);
  const cv::Mat before = warp.clone();
  try {
    cv::findTransformECC(thumb, grey, warp, cv::MOTION_HOMOGRAPHY,
                         cv::TermCriteria(cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 40, 1e-5), cv::noArray(), 3);
  } catch (const cv::Exception&) {
    return;  // no convergence: keep the keypoint fit
  }
  cv::Mat refinedD;
  warp.convertTo(refinedD, CV_64F);
  const cv::Matx33d refined = cv::Matx33d(refinedD) * toTarget.inv();
  const auto a = d.corners, b = Corners(refined, target);
  const double diagonal = std::hypot(a[2].x - a[0].x, a[2].y - a[0].y);
  double moved = 0;
  for (int i = 0; i < 4; ++i) moved = std::max(moved, double(std::hypot(a[i].x - b[i].x, a[i].y - b[i].y)));
  // A large jump means the alignment slid off to something else.
  if (!(moved < 0.15 * diagonal) || !PlausibleQuad(b, grey.size())) return;
  d.homography = refined;
  d.corners = b;
}

double ImageTargetRecognizer::Appearance(const cv::Mat& grey, const cv::Matx33d& homography,
                                         const TargetFeatures& target) {
  const int side = TargetFeatures::kThumbnailSide;
  if (target.thumbnail.size() != size_t(side) * side) return 1;  // nothing to compare with
  // Thumbnail pixels -> target pixels -> frame pixels; sample the frame at every thumbnail pixel.
  const cv::Matx33d toTarget(double(target.imageWidth) / side, 0, 0.5 * target.imageWidth / side - 0.5, 0,
                             double(target.imageHeight) / side, 0.5 * target.imageHeight / side - 0.5, 0, 0, 1);
  cv::Mat seen, inside;
  const cv::Mat map(homography * toTarget);
  cv::warpPerspective(grey, seen, map, {side, side}, cv::INTER_AREA | cv::WARP_INVERSE_MAP, cv::BORDER_CONSTANT, 0);
  cv::Mat ones(grey.size(), CV_8U, cv::Scalar(255));
  cv::warpPerspective(ones, inside, map, {side, side}, cv::INTER_NEAREST | cv::WARP_INVERSE_MAP, cv::BORDER_CONSTANT, 0);
  double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
  int n = 0;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      if (!inside.at<std::uint8_t>(y, x)) continue;
      const double a = seen.at<std::uint8_t>(y, x), b = target.thumbnail[size_t(y) * side + x];
      sa += a, sb += b, saa += a * a, sbb += b * b, sab += a * b;
      ++n;
    }
  // Less than a third of the page in the frame is too little to judge; such a find waits for
  // a better view.
  if (n < side * side / 3) return -1;
  const double va = saa - sa * sa / n, vb = sbb - sb * sb / n;
  if (va <= 1e-6 || vb <= 1e-6) return -1;
  return (sab - sa * sb / n) / std::sqrt(va * vb);
}

std::vector<TargetDetection> ImageTargetRecognizer::Search(const cv::Mat& grey, const std::vector<int>& skip) const {
  std::vector<TargetDetection> found;
  if (!index_ || grey.empty()) return found;
  FrameFeatures frame;
  MakeOrb(options_.frameFeatures)->detectAndCompute(grey, cv::noArray(), frame.keypoints, frame.descriptors);
  const auto& kps = frame.keypoints;
  const cv::Mat& desc = frame.descriptors;
  if (kps.size() < size_t(options_.minInliers)) return found;
  frame.BuildGrid(grey.size());

  // First a shortlist: the targets most frame descriptors land nearest to, whatever the
  // runner-up. With a thousand targets a true match's runner-up is often another target's
  // look-alike, which the ratio test would count against it. Then the ratio test among the
  // shortlisted targets alone, as if the data set held only them.
  std::vector<DescriptorIndex::Probes> near(size_t(desc.rows));
  std::vector<int> nearest(targets_.size(), 0);
  for (int q = 0; q < desc.rows; ++q) {
    near[q] = index_->Probe(desc.ptr<std::uint8_t>(q), 0, kProbes);
    const auto n = index_->Query(desc.ptr<std::uint8_t>(q), near[q]);
    if (n.best >= 0 && n.bestDistance <= kMaxDistance) ++nearest[owner_[n.best]];
  }
  std::vector<int> shortlist;
  for (int t = 0; t < static_cast<int>(targets_.size()); ++t)
    if (nearest[t] >= kMinShortlistVotes && std::find(skip.begin(), skip.end(), t) == skip.end())
      shortlist.push_back(t);
  std::sort(shortlist.begin(), shortlist.end(),
            [&](int a, int b) { return nearest[a] != nearest[b] ? nearest[a] > nearest[b] : a < b; });
  if (static_cast<int>(shortlist.size()) > options_.shortlist) shortlist.resize(options_.shortlist);
  std::sort(shortlist.begin(), shortlist.end());

  std::vector<std::vector<std::pair<int, int>>> votes(targets_.size());  // (frame kp, keypoint)
  const int minRows = kCloseRowsPerTarget * static_cast<int>(targets_.size());
  if (!shortlist.empty())
    for (int q = 0; q < desc.rows; ++q) {
      const auto wide = index_->Probe(desc.ptr<std::uint8_t>(q), minRows, kCloseProbes);
      const auto n = index_->Query(desc.ptr<std::uint8_t>(q), wide, shortlist);
      if (n.best < 0 || n.bestDistance > kMaxDistance) continue;
      const int t0 = owner_[n.best];
      if (n.second >= 0 && owner_[n.second] != t0 && n.bestDistance >= kRatio * n.secondDistance) continue;
      votes[t0].push_back({q, keypointOf_[n.best]});
    }

  std::vector<int> order;
  for (int t = 0; t < static_cast<int>(votes.size()); ++t)
    if (static_cast<int>(votes[t].size()) >= options_.minVotes &&
        std::find(skip.begin(), skip.end(), t) == skip.end())
      order.push_back(t);
  // Matches of the right target turn the page's keypoints by about the same angle; chance
  // matches turn them any way. The candidates are tried in order of their largest group of
  // matches that agree on the turn (within 30 degrees), which chance rarely builds.
  std::vector<int> agreeing(targets_.size(), 0);
  for (int t : order) {
    std::array<int, kTurnBins> bins{};
    for (auto [q, k] : votes[t]) {
      const float turn = kps[q].angle - targets_[t].keypoints[k].angle;
      const int bin = static_cast<int>(std::floor((turn + 720.0f) / (360.0f / kTurnBins))) % kTurnBins;
      ++bins[bin];
    }
    for (int b = 0; b < kTurnBins; ++b)
      agreeing[t] = std::max(agreeing[t], bins[b] + bins[(b + 1) % kTurnBins]);
  }
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    return agreeing[a] != agreeing[b] ? agreeing[a] > agreeing[b] : votes[a].size() > votes[b].size();
  });
  if (static_cast<int>(order.size()) > options_.maxCandidates) order.resize(options_.maxCandidates);

  for (int t : order) {
    std::vector<cv::Point2f> src, dst;
    for (auto [q, k] : votes[t]) {
      src.push_back({targets_[t].keypoints[k].x, targets_[t].keypoints[k].y});
      dst.push_back(kps[q].pt);
    }
    // Homography residuals are measured in frame pixels; the target picture may be larger.
    std::vector<unsigned char> inlierMask;
    cv::Mat H = cv::findHomography(src, dst, cv::RANSAC, options_.ransacPixels, inlierMask, 400, 0.995);
    if (H.empty()) continue;
    TargetDetection d;
    d.target = t;
    for (size_t i = 0; i < inlierMask.size(); ++i)
      if (inlierMask[i]) {
        d.targetPoints.push_back(src[i]);
        d.framePoints.push_back(dst[i]);
      }
    d.inliers = static_cast<int>(d.targetPoints.size());
    if (d.inliers < options_.minInliers) continue;
    d.homography = cv::Matx33d(H);
    Refine(frame, targets_[t], d);
    d.corners = Corners(d.homography, targets_[t]);
    if (!PlausibleQuad(d.corners, grey.size())) continue;
    if (Appearance(grey, d.homography, targets_[t]) < options_.minAppearance) continue;
    Align(grey, targets_[t], d);
    found.push_back(std::move(d));
  }
  return found;
}

}  // namespace arbook::opencv
