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
// The second look at a region: candidates with this many agreeing matches get one, enlarged
// to about kRegionSide pixels (at most kMaxRegionScale times); a match there is taken at this
// distance or closer, with no rival to compare against (one target alone is searched).
constexpr int kMinRegionVotes = 6;
constexpr double kRegionSide = 320;
constexpr double kMaxRegionScale = 3;
constexpr int kMaxRegionDistance = 56;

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

double ImageTargetRecognizer::TiltOfOutline(const std::array<cv::Point2f, 4>& c, const TargetFeatures& target) {
  if (target.imageWidth <= 0 || target.imageHeight <= 0) return 0;
  const double w = target.imageWidth, h = target.imageHeight;
  // The least foreshortened edge gives the scale; the area says how far the rest is turned.
  const double scale = std::max({cv::norm(c[1] - c[0]) / w, cv::norm(c[2] - c[3]) / w, cv::norm(c[3] - c[0]) / h,
                                 cv::norm(c[2] - c[1]) / h});
  std::vector<cv::Point2f> quad(c.begin(), c.end());
  const double area = std::abs(cv::contourArea(quad));
  if (!(scale > 0)) return 0;
  return std::acos(std::clamp(area / (scale * scale * w * h), 0.0, 1.0)) * 180 / CV_PI;
}

std::vector<TargetDetection> ImageTargetRecognizer::Search(const cv::Mat& grey, const std::vector<int>& skip) const {
  std::vector<TargetDetection> found;
  sight_ = {};
  attemptInliers_ = 0;
  attemptTarget_ = -1;
  if (!index_ || grey.empty()) return found;
  FrameFeatures frame;
  MakeOrb(options_.frameFeatures, options_.frameFastThreshold)->detectAndCompute(grey, cv::noArray(), frame.keypoints, frame.descriptors);
  const auto& kps = frame.keypoints;
  const cv::Mat& desc = frame.descriptors;
  sight_.keypoints = static_cast<int>(kps.size());
  {
    std::array<bool, 48> cells{};
    for (auto& k : kps)
      cells[std::clamp(int(k.pt.y * 6 / grey.rows), 0, 5) * 8 + std::clamp(int(k.pt.x * 8 / grey.cols), 0, 7)] = true;
    sight_.spread = std::count(cells.begin(), cells.end(), true) / 48.0;
  }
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

  std::vector<int> considered;  // enough votes for a region's second look
  for (int t = 0; t < static_cast<int>(votes.size()); ++t)
    if (static_cast<int>(votes[t].size()) >= kMinRegionVotes && std::find(skip.begin(), skip.end(), t) == skip.end())
      considered.push_back(t);
  // Matches of the right target turn the page's keypoints by about the same angle; chance
  // matches turn them any way. The candidates are tried in order of their largest group of
  // matches that agree on the turn (within 30 degrees), which chance rarely builds.
  std::vector<int> agreeing(targets_.size(), 0), bestBin(targets_.size(), 0);
  for (int t : considered) {
    std::array<int, kTurnBins> bins{};
    for (auto [q, k] : votes[t]) {
      const float turn = kps[q].angle - targets_[t].keypoints[k].angle;
      const int bin = static_cast<int>(std::floor((turn + 720.0f) / (360.0f / kTurnBins))) % kTurnBins;
      ++bins[bin];
    }
    for (int b = 0; b < kTurnBins; ++b)
      if (bins[b] + bins[(b + 1) % kTurnBins] > agreeing[t]) {
        agreeing[t] = bins[b] + bins[(b + 1) % kTurnBins];
        bestBin[t] = b;
      }
  }
  std::sort(considered.begin(), considered.end(), [&](int a, int b) {
    return agreeing[a] != agreeing[b] ? agreeing[a] > agreeing[b] : votes[a].size() > votes[b].size();
  });
  std::vector<int> order;
  for (int t : considered)
    if (static_cast<int>(votes[t].size()) >= options_.minVotes && static_cast<int>(order.size()) < options_.maxCandidates)
      order.push_back(t);

  for (int t : order) {
    std::vector<cv::Point2f> src, dst;
    for (auto [q, k] : votes[t]) {
      src.push_back({targets_[t].keypoints[k].x, targets_[t].keypoints[k].y});
      dst.push_back(kps[q].pt);
    }
    TargetDetection d;
    if (Verify(grey, frame, t, src, dst, d, options_.minInliers)) found.push_back(std::move(d));
  }
  if (!found.empty()) return found;
  if (!considered.empty()) {
    // Where the best candidate's agreeing matches lie, as a first guess at its size.
    const int t = considered.front();
    std::vector<cv::Point2f> where;
    for (auto [q, k] : votes[t]) where.push_back(kps[q].pt);
    const cv::Rect2f box = cv::boundingRect(where);
    sight_.candidate = true;
    sight_.candidateSize = std::max(box.width, box.height) / std::min(grey.cols, grey.rows);
  }
  if (!options_.regionPass) return NoteAttempt(found, grey);

  // Nothing found: a page too small for the frame's keypoints to hold enough of it, or one
  // among other printed pages that took most of the keypoints. The best candidates' agreeing
  // matches say where it may lie; that region alone, enlarged, is searched again for it.
  int regions = 0;
  for (int t : considered) {
    if (regions >= options_.maxRegions) break;
    std::vector<cv::Point2f> where;
    for (auto [q, k] : votes[t]) {
      const float turn = kps[q].angle - targets_[t].keypoints[k].angle;
      const int bin = static_cast<int>(std::floor((turn + 720.0f) / (360.0f / kTurnBins))) % kTurnBins;
      if (bin == bestBin[t] || bin == (bestBin[t] + 1) % kTurnBins) where.push_back(kps[q].pt);
    }
    if (static_cast<int>(where.size()) < kMinRegionVotes) continue;
    ++regions;
    TargetDetection d;
    if (SearchRegion(grey, t, where, d)) {
      found.push_back(std::move(d));
      break;
    }
  }
  return NoteAttempt(found, grey);
}

std::vector<TargetDetection>& ImageTargetRecognizer::NoteAttempt(std::vector<TargetDetection>& found,
                                                                 const cv::Mat& grey) const {
  if (found.empty() && attemptTarget_ >= 0) {
    // A homography that failed its checks outlines the candidate better than its matches do.
    std::vector<cv::Point2f> quad(attempt_.begin(), attempt_.end());
    const cv::Rect2f box = cv::boundingRect(quad);
    const cv::Rect2f frameBox(0, 0, float(grey.cols), float(grey.rows));
    if ((box & frameBox).area() > 0 && box.width < 4 * grey.cols && box.height < 4 * grey.rows) {
      sight_.candidate = true;
      sight_.candidateSize = std::max(box.width, box.height) / std::min(grey.cols, grey.rows);
      sight_.candidateTilt = TiltOfOutline(attempt_, targets_[attemptTarget_]);
    }
  }
  return found;
}

bool ImageTargetRecognizer::Verify(const cv::Mat& grey, const FrameFeatures& frame, int t,
                                   const std::vector<cv::Point2f>& src, const std::vector<cv::Point2f>& dst,
                                   TargetDetection& d, int minInliers) const {
  if (static_cast<int>(src.size()) < minInliers) return false;
  // Homography residuals are measured in frame pixels; the target picture may be larger.
  std::vector<unsigned char> inlierMask;
  cv::Mat H = cv::findHomography(src, dst, cv::RANSAC, options_.ransacPixels, inlierMask, 400, 0.995);
  if (H.empty()) return false;
  d.target = t;
  for (size_t i = 0; i < inlierMask.size(); ++i)
    if (inlierMask[i]) {
      d.targetPoints.push_back(src[i]);
      d.framePoints.push_back(dst[i]);
    }
  d.inliers = static_cast<int>(d.targetPoints.size());
  if (d.inliers < minInliers) return false;
  d.homography = cv::Matx33d(H);
  Refine(frame, targets_[t], d);
  d.corners = Corners(d.homography, targets_[t]);
  if (d.inliers > attemptInliers_) {
    attemptInliers_ = d.inliers;
    attemptTarget_ = t;
    attempt_ = d.corners;
  }
  if (!PlausibleQuad(d.corners, grey.size())) return false;
  if (Appearance(grey, d.homography, targets_[t]) < options_.minAppearance) return false;
  Align(grey, targets_[t], d);
  return true;
}

bool ImageTargetRecognizer::SearchRegion(const cv::Mat& grey, int t, const std::vector<cv::Point2f>& where,
                                         TargetDetection& d) const {
  // The region: round the middle of the matches, wide enough for a page they cover a part of.
  std::vector<float> xs, ys;
  for (auto& p : where) xs.push_back(p.x), ys.push_back(p.y);
  auto quantile = [](std::vector<float> v, double q) {
    std::nth_element(v.begin(), v.begin() + size_t(q * (v.size() - 1)), v.end());
    return v[size_t(q * (v.size() - 1))];
  };
  const float cx = quantile(xs, 0.5), cy = quantile(ys, 0.5);
  const float spread = std::max(quantile(xs, 0.8) - quantile(xs, 0.2), quantile(ys, 0.8) - quantile(ys, 0.2));
  const float half = std::clamp(spread * 1.6f, 48.0f, 0.5f * std::max(grey.cols, grey.rows));
  cv::Rect box(cv::Point(int(cx - half), int(cy - half)), cv::Point(int(cx + half), int(cy + half)));
  box &= cv::Rect(0, 0, grey.cols, grey.rows);
  if (box.width < 32 || box.height < 32) return false;
  // Enlarged so that a small page's detail reaches the detector's patch size.
  const double scale = std::clamp(kRegionSide / std::max(box.width, box.height), 1.0, kMaxRegionScale);
  cv::Mat region;
  cv::resize(grey(box), region, cv::Size(), scale, scale, scale > 1 ? cv::INTER_LINEAR : cv::INTER_AREA);
  FrameFeatures frame;
  MakeOrb(options_.regionFeatures, options_.frameFastThreshold)->detectAndCompute(region, cv::noArray(), frame.keypoints, frame.descriptors);
  if (frame.keypoints.size() < size_t(options_.minInliers)) return false;
  const std::vector<int> only = {t};
  const int minRows = kCloseRowsPerTarget * static_cast<int>(targets_.size());
  std::vector<cv::Point2f> src, dst;
  for (int q = 0; q < frame.descriptors.rows; ++q) {
    const auto wide = index_->Probe(frame.descriptors.ptr<std::uint8_t>(q), minRows, kCloseProbes);
    const auto n = index_->Query(frame.descriptors.ptr<std::uint8_t>(q), wide, only);
    if (n.best < 0 || n.bestDistance > kMaxRegionDistance) continue;
    const auto& k = targets_[t].keypoints[keypointOf_[n.best]];
    src.push_back({k.x, k.y});
    dst.push_back({float(frame.keypoints[q].pt.x / scale + box.x), float(frame.keypoints[q].pt.y / scale + box.y)});
  }
  // The region's keypoints in frame pixels, for the guided matching.
  for (auto& k : frame.keypoints) k.pt = {float(k.pt.x / scale + box.x), float(k.pt.y / scale + box.y)};
  frame.BuildGrid(grey.size());
  return Verify(grey, frame, t, src, dst, d, options_.minRegionInliers);
}

}  // namespace arbook::opencv
