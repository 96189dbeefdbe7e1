/*
 * Recognises a fixed set of pictures in a grey frame by local features. The constructor pools the
 * descriptors of the pictures in one matrix, with the owning picture and the point position kept
 * in parallel lists at the same row index. Search matches a frame against that pool, groups the
 * surviving matches by picture and confirms the strongest groups with a homography.
 */
#include "baseline_pipeline.h"

#include <algorithm>
#include <map>

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

namespace arbook::bench_ar {

namespace {
constexpr double kRatio = 0.75;
constexpr int kMinMatches = 10;
constexpr int kMinInliers = 15;
constexpr int kCandidates = 3;
}  // namespace

BaselinePipeline::BaselinePipeline(Kind kind, const std::vector<cv::Mat>& targetPictures) : kind_(kind) {
  for (size_t t = 0; t < targetPictures.size(); ++t) {
    cv::Mat grey;
    cv::cvtColor(targetPictures[t], grey, cv::COLOR_BGR2GRAY);
    // The picture at the size of a page filling a frame.
    const double s = std::min(1.0, 640.0 / std::max(grey.cols, grey.rows));
    cv::resize(grey, grey, cv::Size(), s, s, cv::INTER_AREA);
    std::vector<cv::KeyPoint> kps;
    cv::Mat desc;
    Detector()->detectAndCompute(grey, cv::noArray(), kps, desc);
    trainDescriptors_.push_back(desc);
    for (auto& k : kps) {
      owner_.push_back(static_cast<int>(t));
      // Dividing by s returns the point to full-size picture pixels. For a 960x1280 picture s is
      // 0.5, so a keypoint at (100, 50) is stored as (200, 100).
      trainPoints_.push_back(k.pt / s);
    }
    sizes_.push_back(targetPictures[t].size());
  }
}

cv::Ptr<cv::Feature2D> BaselinePipeline::Detector() const {
  if (kind_ == Kind::Orb) return cv::ORB::create(1000);
  return cv::SIFT::create(1000);
}

std::vector<BaselineFind> BaselinePipeline::Search(const cv::Mat& grey) const {
  std::vector<BaselineFind> found;
  std::vector<cv::KeyPoint> kps;
  cv::Mat desc;
  Detector()->detectAndCompute(grey, cv::noArray(), kps, desc);
  if (desc.rows < 2) return found;
  cv::BFMatcher matcher(kind_ == Kind::Orb ? cv::NORM_HAMMING : cv::NORM_L2);
  std::vector<std::vector<cv::DMatch>> knn;
  matcher.knnMatch(desc, trainDescriptors_, knn, 2);
  std::map<int, std::vector<cv::DMatch>> byTarget;
  // The pool mixes all pictures, so the second neighbour may belong to another one and features
  // shared between pictures drop out. Distances 30 and 50 pass (30 < 37.5), 40 and 50 do not.
  for (auto& m : knn)
    if (m.size() == 2 && m[0].distance < kRatio * m[1].distance) byTarget[owner_[m[0].trainIdx]].push_back(m[0]);
  std::vector<std::pair<int, int>> order;  // (matches, target)
  for (auto& [t, ms] : byTarget)
    if (static_cast<int>(ms.size()) >= kMinMatches) order.push_back({static_cast<int>(ms.size()), t});
  // Reverse iterators sort by falling match count, which also sets the order of the results.
  // Inlier counts only reject.
  std::sort(order.rbegin(), order.rend());
  if (order.size() > kCandidates) order.resize(kCandidates);
  for (auto [count, t] : order) {
    std::vector<cv::Point2f> src, dst;
    for (auto& m : byTarget[t]) {
      src.push_back(trainPoints_[m.trainIdx]);
      dst.push_back(kps[m.queryIdx].pt);
    }
    std::vector<unsigned char> mask;
    cv::Mat H = cv::findHomography(src, dst, cv::RANSAC, 5.0, mask);
    if (H.empty() || std::count(mask.begin(), mask.end(), 1) < kMinInliers) continue;
    std::vector<cv::Point2f> c = {{0, 0}, {float(sizes_[t].width), 0}, {float(sizes_[t].width), float(sizes_[t].height)},
                                  {0, float(sizes_[t].height)}},
                             out;
    cv::perspectiveTransform(c, out, H);
    found.push_back({t, {out[0], out[1], out[2], out[3]}});
  }
  return found;
}

}  // namespace arbook::bench_ar
