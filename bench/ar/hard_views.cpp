/*
 * Renders synthetic camera views of flat pictures whose true corner positions are known. A recipe
 * fixes the difficulties; Render then builds the desk, warps the page onto it, adds a hand, and
 * applies light, blur, noise and JPEG compression in that order. Most random choices come from one
 * generator shared by all methods, so a view depends on the calls made before it. The desk is the
 * exception: it has a generator seeded from the recipe, so frames with the same recipe share it.
 */
#include "hard_views.h"

#include <cmath>

#include <opencv2/calib3d.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "recognition/synthetic_views.h"

namespace arbook::bench_ar {

HardViewRecipe HardViewMaker::MixedRecipe(bool withTarget) {
  HardViewRecipe s;
  s.target = withTarget ? Index(static_cast<int>(targets_->size())) : -1;
  if (Uniform(0, 1) < 0.3) s.frame = {1280, 720};
  s.tiltDegrees = Uniform(0, 65);
  s.heightShare = Uniform(0.15, 1.0);
  // The first draw decides whether the difficulty occurs at all and the second how strong it is,
  // so about 60 % of views keep the page inside the frame. The hand and defocus lines follow the
  // same pattern.
  s.outOfFrame = Uniform(0, 1) < 0.4 ? Uniform(0, 0.25) : 0;
  s.hand = Uniform(0, 1) < 0.5 ? Uniform(0, 0.3) : 0;
  s.motionPixels = Uniform(0, 16);
  s.defocusRadius = Uniform(0, 1) < 0.5 ? Uniform(0, 5) : 0;
  s.noise = Uniform(0, 10);
  s.jpegQuality = static_cast<int>(Uniform(30, 90));
  s.lookAlikeDesk = Uniform(0, 1) < 0.3;
  s.gradient = Uniform(0, 0.6);
  s.cast = {Uniform(0.75, 1.25), Uniform(0.85, 1.15), Uniform(0.75, 1.25)};
  s.deskSeed = rng_();
  return s;
}

// Fields not set here keep their defaults: a 640x480 frame, no hand, nothing out of frame, no
// defocus, no look-alikes and a neutral cast. Callers then overwrite the one difficulty they want.
HardViewRecipe HardViewMaker::MildRecipe() {
  HardViewRecipe s;
  s.target = Index(static_cast<int>(targets_->size()));
  s.tiltDegrees = Uniform(0, 30);
  s.heightShare = Uniform(0.4, 0.8);
  s.motionPixels = Uniform(0, 3);
  s.noise = Uniform(0, 4);
  s.jpegQuality = static_cast<int>(Uniform(70, 90));
  s.gradient = Uniform(0, 0.3);
  s.deskSeed = rng_();
  return s;
}

// Builds the homography of a pinhole camera looking at the tilted page, then shifts the result
// within the frame. The recipe must have a target. Tilt axis, roll and position are drawn anew, so
// two calls with one recipe differ.
cv::Matx33d HardViewMaker::Placement(const HardViewRecipe& s) {
  const cv::Mat& picture = (*targets_)[s.target];
  const double w = picture.cols, h = picture.rows;
  const double tilt = s.tiltDegrees * CV_PI / 180, axis = Uniform(0, 2 * CV_PI), roll = Uniform(-0.6, 0.6);
  cv::Matx33d R;
  // The rotation vector lies in the page plane and its length is the tilt, so the page leans by
  // that angle in a random direction. The roll that follows turns the page within its own plane.
  cv::Rodrigues(cv::Vec3d(std::cos(axis), std::sin(axis), 0) * tilt, R);
  R = R * cv::Matx33d(std::cos(roll), -std::sin(roll), 0, std::sin(roll), std::cos(roll), 0, 0, 0, 1);
  const double f = s.frame.width * 0.9;
  // Chosen so that the longer side, seen flat, spans heightShare of the frame height. With f =
  // 576, a side of 800 and half of 480 px, the distance is 1920, and 576 * 800 / 1920 gives 240
  // px. For shares up to 1 the distance exceeds the page's half-diagonal, so no corner falls
  // behind the camera.
  const double distance = f * std::max(w, h) / (s.heightShare * s.frame.height);
  const cv::Matx33d K(f, 0, s.frame.width / 2.0, 0, f, s.frame.height / 2.0, 0, 0, 1);
  // Page points have z = 0, so the third column of the rotation drops out and the translation
  // takes its place. T first moves the page centre to the origin so that it rotates about its
  // middle.
  const cv::Matx33d Rt(R(0, 0), R(0, 1), 0, R(1, 0), R(1, 1), 0, R(2, 0), R(2, 1), distance);
  const cv::Matx33d T(1, 0, -w / 2, 0, 1, -h / 2, 0, 0, 1);
  const cv::Matx33d H = K * Rt * T;
  std::vector<cv::Point2f> c = {{0, 0}, {float(w), 0}, {float(w), float(h)}, {0, float(h)}}, out;
  cv::perspectiveTransform(c, out, cv::Mat(H));
  const cv::Rect2f box = cv::boundingRect(out);
  // A box that fits gets a random position fully inside the frame; one that is too wide is
  // centred. The height is handled the same way.
  double dx = box.width > s.frame.width ? (s.frame.width - box.width) / 2 - box.x
                                        : (s.frame.width - box.width) * Uniform(0, 1) - box.x;
  double dy = box.height > s.frame.height ? (s.frame.height - box.height) / 2 - box.y
                                          : (s.frame.height - box.height) * Uniform(0, 1) - box.y;
  if (s.outOfFrame > 0) {
    // Pushed over one edge of the frame by that share of the page's extent.
    switch (Index(4)) {
      // With a 200 px wide box and a share of 0.25, the left edge lands at -50. Only the chosen
      // axis is replaced; the other keeps the position drawn above.
      case 0: dx = -box.x - s.outOfFrame * box.width; break;
      case 1: dx = s.frame.width - box.x - (1 - s.outOfFrame) * box.width; break;
      case 2: dy = -box.y - s.outOfFrame * box.height; break;
      default: dy = s.frame.height - box.y - (1 - s.outOfFrame) * box.height; break;
    }
  }
  return cv::Matx33d(1, 0, dx, 0, 1, dy, 0, 0, 1) * H;
}

cv::Mat HardViewMaker::Desk(const HardViewRecipe& s) {
  // Seeded from the recipe instead of using rng_, so each frame of a moving page gets the same
  // desk.
  std::mt19937 rng(s.deskSeed);
  auto u = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
  cv::Mat desk = testing::MakeTargetPicture(rng(), "", s.frame.width, s.frame.height);
  cv::GaussianBlur(desk, desk, {0, 0}, u(0.5, 2.5));
  if (s.lookAlikeDesk && lookAlikes_ && !lookAlikes_->empty()) {
    // Truncation makes this 2 to 5 pages.
    const int pages = 2 + int(u(0, 3.99));
    for (int i = 0; i < pages; ++i) {
      // The factor stays below 1 so that the index stays in range: with 12 pages the largest value
      // is 11.988, which gives 11.
      const cv::Mat& page = (*lookAlikes_)[size_t(u(0, 0.999) * lookAlikes_->size())];
      const double scale = u(0.25, 0.6) * s.frame.height / std::max(page.cols, page.rows);
      const double a = u(-0.8, 0.8);
      const cv::Matx23d m(scale * std::cos(a), -scale * std::sin(a), u(0, s.frame.width * 0.8),
                          scale * std::sin(a), scale * std::cos(a), u(0, s.frame.height * 0.8));
      // The transparent border leaves the desk untouched outside the page; another border mode
      // would overwrite it.
      cv::warpAffine(page, desk, m, s.frame, cv::INTER_AREA, cv::BORDER_TRANSPARENT);
    }
  }
  return desk;
}

void HardViewMaker::DrawHand(cv::Mat& frame, const std::array<cv::Point2f, 4>& c, double share) {
  // A palm from one edge of the page with four fingers reaching in, in a skin tone.
  std::vector<cv::Point2f> quad(c.begin(), c.end());
  const double pageArea = std::abs(cv::contourArea(quad));
  const int edge = Index(4);
  const cv::Point2f a = c[edge], b = c[(edge + 1) % 4];
  const cv::Point2f centre = (c[0] + c[1] + c[2] + c[3]) * 0.25f;
  const double t = Uniform(0.2, 0.8);
  const cv::Point2f root = a + (b - a) * float(t);
  cv::Point2f inward = centre - root;
  // Scales to unit length. The lower bound of 1 avoids a division by zero when the root coincides
  // with the centre.
  inward *= float(1.0 / std::max(1.0, double(std::hypot(inward.x, inward.y))));
  // The palm's half of the cover lies inside the page (the rest outside it).
  const double palmArea = 1.4 * share * pageArea;
  // Solves the ellipse area pi * rx * ry for rx = 1.3 * ry. A share of 0.2 on a page of 10000 px
  // gives a palm of 2800 px, so ry is about 26 and rx about 34.
  const double ry = std::sqrt(palmArea / CV_PI / 1.3), rx = 1.3 * ry;
  const cv::Scalar skin(Uniform(90, 140), Uniform(130, 175), Uniform(190, 235));
  const double angle = std::atan2(inward.y, inward.x) * 180 / CV_PI;
  // The extra 90 degrees lay the longer axis across the reaching direction, so ry is the palm's
  // reach into the page.
  cv::ellipse(frame, root, cv::Size2d(rx, ry), angle + 90, 0, 360, skin, -1, cv::LINE_AA);
  const cv::Point2f across(-inward.y, inward.x);
  for (int f = 0; f < 4; ++f) {
    const cv::Point2f base = root + across * float((f - 1.5) * rx * 0.45);
    // Fingers are at least 1.3 * ry long so that they show beyond the palm, which ends at ry.
    const cv::Point2f tip = base + inward * float(ry * Uniform(1.3, 1.8));
    cv::line(frame, base, tip, skin * Uniform(0.92, 1.05), std::max(2, int(rx * 0.28)), cv::LINE_AA);
  }
}

// A given placement is used only if the recipe has a target. Without one the corners and page
// width stay 0. Hand, light, blur direction and noise are drawn anew on each call, even for frames
// of one sequence.
HardView HardViewMaker::Render(const HardViewRecipe& s, const cv::Matx33d* given) {
  HardView v;
  v.recipe = s;
  cv::Mat frame = Desk(s);
  if (s.target >= 0) {
    const cv::Matx33d placement = given ? *given : Placement(s);
    const cv::Mat& picture = (*targets_)[s.target];
    cv::warpPerspective(picture, frame, cv::Mat(placement), s.frame, cv::INTER_AREA, cv::BORDER_TRANSPARENT);
    std::vector<cv::Point2f> c = {{0, 0}, {float(picture.cols), 0}, {float(picture.cols), float(picture.rows)},
                                  {0, float(picture.rows)}},
                             out;
    cv::perspectiveTransform(c, out, cv::Mat(placement));
    v.corners = {out[0], out[1], out[2], out[3]};
    // Mean of the top and bottom edges, as perspective makes them differ: 100 and 80 give 90.
    // Parts outside the frame count too.
    v.pageWidthPixels = 0.5 * (cv::norm(out[1] - out[0]) + cv::norm(out[2] - out[3]));
    if (s.hand > 0.01) DrawHand(frame, v.corners, s.hand);
  }
  // Light: a gradient across the frame and a colour cast.
  cv::Mat light(frame.size(), CV_32FC3);
  const double angle = Uniform(0, 2 * CV_PI), level = Uniform(0.6, 1.2);
  const double cx = std::cos(angle) / frame.cols, cy = std::sin(angle) / frame.rows;
  for (int y = 0; y < frame.rows; ++y) {
    auto* row = light.ptr<cv::Vec3f>(y);
    for (int x = 0; x < frame.cols; ++x) {
      // The offset from the centre, scaled by cx and cy, is -0.5 to 0.5 for a horizontal gradient,
      // so a gradient of 0.4 runs from 0.8 to 1.2 times the level.
      const double g = level * (1 + s.gradient * ((x - frame.cols / 2.0) * cx + (y - frame.rows / 2.0) * cy));
      row[x] = cv::Vec3f(float(g * s.cast[0]), float(g * s.cast[1]), float(g * s.cast[2]));
    }
  }
  cv::Mat lit;
  // Floats keep values above 255 through light and blur; clipping happens only at the 8-bit
  // conversion below.
  frame.convertTo(lit, CV_32FC3);
  lit = lit.mul(light);
  if (s.defocusRadius > 0.5) {
    const int r = static_cast<int>(std::ceil(s.defocusRadius));
    cv::Mat disk = cv::Mat::zeros(2 * r + 1, 2 * r + 1, CV_32F);
    cv::circle(disk, {r, r}, static_cast<int>(std::lround(s.defocusRadius)), 1.0, -1, cv::LINE_AA);
    // Weights that sum to 1 leave the brightness unchanged; the streak below is normalised for the
    // same reason.
    disk /= cv::sum(disk)[0];
    cv::filter2D(lit, lit, -1, disk);
  }
  if (s.motionPixels > 1) {
    // Setting the lowest bit makes the size odd, so the kernel has a middle pixel: 7.2 rounds up
    // to 8 and becomes 9.
    const int n = static_cast<int>(std::ceil(s.motionPixels)) | 1;
    cv::Mat streak = cv::Mat::zeros(n, n, CV_32F);
    const double a = Uniform(0, CV_PI);
    const cv::Point2f half(float(std::cos(a) * s.motionPixels / 2), float(std::sin(a) * s.motionPixels / 2));
    const cv::Point2f mid(n / 2.0f, n / 2.0f);
    cv::line(streak, mid - half, mid + half, 1.0, 1, cv::LINE_AA);
    streak /= cv::sum(streak)[0];
    cv::filter2D(lit, lit, -1, streak);
  }
  cv::Mat noise(lit.size(), CV_32FC3);
  // Added after the blurs, which would otherwise smooth the noise away.
  cv::randn(noise, 0, s.noise);
  lit += noise;
  cv::Mat bgr;
  lit.convertTo(bgr, CV_8UC3);
  std::vector<std::uint8_t> jpeg;
  cv::imencode(".jpg", bgr, jpeg, {cv::IMWRITE_JPEG_QUALITY, s.jpegQuality});
  v.grey = cv::imdecode(jpeg, cv::IMREAD_GRAYSCALE);
  return v;
}

}  // namespace arbook::bench_ar
