#include "demo/camera_video.h"

#include <cmath>
#include <random>

#include <opencv2/calib3d.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

namespace arbook::demo {

namespace {

constexpr double kPageSpacing = 4000;  // table pixels between page centres
constexpr double kLeadIn = 2.0;        // seconds of table before the first page
constexpr double kLeadOut = 4.0;       // and after the last, long enough for it to be lost

// A plain table: a warm brown with soft, wide grain and a few stains; little texture, so it
// offers the recognizer nothing to find.
cv::Mat Table(int width, int height) {
  cv::Mat table(height, width, CV_8UC3, cv::Scalar(70, 105, 140));
  std::mt19937 rng(11);
  auto u = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
  for (int i = 0; i < 120; ++i) {
    const int y = int(u(0, height));
    cv::line(table, {0, y}, {width, y + int(u(-40, 40))}, cv::Scalar(60 + u(0, 25), 95 + u(0, 25), 130 + u(0, 25)),
             int(u(4, 16)));
  }
  for (int i = 0; i < 12; ++i)
    cv::circle(table, {int(u(0, width)), int(u(0, height))}, int(u(40, 140)), cv::Scalar(55, 85, 120), -1);
  cv::GaussianBlur(table, table, {0, 0}, 9);
  return table;
}

}  // namespace

CameraVideoTimes CameraVideoTimeline(const CameraVideoOptions& options) {
  CameraVideoTimes times;
  double t = kLeadIn;
  for (size_t i = 0; i < options.pages.size(); ++i) {
    times.pageCentres.push_back(t + options.dwellSeconds / 2);
    t += options.dwellSeconds + (i + 1 < options.pages.size() ? options.travelSeconds : 0);
  }
  times.seconds = t + kLeadOut;
  return times;
}

bool WriteCameraVideo(const std::filesystem::path& path, const CameraVideoOptions& options, std::string& error) {
  if (options.pages.empty() || options.width <= 0 || options.height <= 0 || options.fps <= 0) {
    error = "bad camera video settings";
    return false;
  }
  // The table: the pages in a row, centred on y = 0 of the table, kPageSpacing apart.
  const int margin = 1600;
  const int tableWidth = int(kPageSpacing * (options.pages.size() - 1)) + 2 * margin + 2400, tableHeight = 2400;
  cv::Mat table = Table(tableWidth, tableHeight);
  const double originX = margin + 1200, originY = tableHeight / 2.0;
  for (size_t i = 0; i < options.pages.size(); ++i) {
    cv::Mat page = cv::imread(options.pages[i].string(), cv::IMREAD_COLOR);
    if (page.empty()) {
      error = "cannot read " + options.pages[i].string();
      return false;
    }
    const int x = int(originX + kPageSpacing * i - page.cols / 2.0), y = int(originY - page.rows / 2.0);
    page.copyTo(table(cv::Rect(x, y, page.cols, page.rows)));
  }

  const CameraVideoTimes times = CameraVideoTimeline(options);
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  const std::filesystem::path temp = path.string() + ".part.mp4";
  cv::VideoWriter writer(temp.string(), cv::CAP_FFMPEG, cv::VideoWriter::fourcc('m', 'p', '4', 'v'), options.fps,
                         {options.width, options.height});
  if (!writer.isOpened()) {
    error = "cannot write the video " + temp.string();
    return false;
  }
  std::mt19937 rng(5);
  const int frames = int(std::lround(times.seconds * options.fps));
  const double f = options.width * 0.9;
  for (int i = 0; i < frames; ++i) {
    const double t = double(i) / options.fps;
    // Where the camera looks on the table: from page to page, resting over each with a sway.
    std::vector<std::pair<double, double>> knots = {{0.0, originX - kPageSpacing / 2}};
    for (size_t p = 0; p < times.pageCentres.size(); ++p) {
      const double centre = originX + kPageSpacing * p;
      knots.push_back({times.pageCentres[p] - options.dwellSeconds / 2, centre});
      knots.push_back({times.pageCentres[p] + options.dwellSeconds / 2, centre});
    }
    knots.push_back({times.seconds, knots.back().second + kPageSpacing / 2 * kLeadOut / kLeadIn});
    double x = knots.back().second;
    for (size_t k = 1; k < knots.size(); ++k)
      if (t <= knots[k].first) {
        const double a = (t - knots[k - 1].first) / std::max(1e-9, knots[k].first - knots[k - 1].first);
        x = knots[k - 1].second + (knots[k].second - knots[k - 1].second) * a;
        break;
      }
    x += 60 * std::sin(t * 1.7);
    const double y = originY + 50 * std::sin(t * 0.9);
    // The camera looks down at the table, tilted by 20 to 35 degrees and turning slowly; a page
    // takes about half the frame's height.
    const double tilt = (27 + 8 * std::sin(t * 0.6)) * CV_PI / 180, turn = 0.15 * std::sin(t * 0.45);
    const double distance = f * 600 / (0.5 * options.height);
    const cv::Matx33d K(f, 0, options.width / 2.0, 0, f, options.height / 2.0, 0, 0, 1);
    cv::Matx33d R;
    cv::Rodrigues(cv::Vec3d(tilt, 0, turn), R);
    const cv::Matx33d Rt(R(0, 0), R(0, 1), 0, R(1, 0), R(1, 1), 0, R(2, 0), R(2, 1), distance);
    const cv::Matx33d toCentre(1, 0, -x, 0, 1, -y, 0, 0, 1);
    cv::Mat frame;
    cv::warpPerspective(table, frame, cv::Mat(K * Rt * toCentre), {options.width, options.height}, cv::INTER_LINEAR,
                        cv::BORDER_REPLICATE);
    // Blur that grows while the camera moves; noise; the light dims to 60 % over the second
    // page and stays so, and falls off toward one side.
    const bool resting = [&] {
      for (double c : times.pageCentres)
        if (std::abs(t - c) <= options.dwellSeconds / 2) return true;
      return false;
    }();
    const double sigma = resting ? 0.6 + 0.4 * std::sin(t * 3) * std::sin(t * 3) : 1.6;
    cv::GaussianBlur(frame, frame, {0, 0}, sigma);
    const double light = times.pageCentres.size() > 1
                             ? 1.0 - 0.4 * std::clamp((t - times.pageCentres[1] + options.dwellSeconds / 2) / options.dwellSeconds, 0.0, 1.0)
                             : 1.0;
    cv::Mat f32;
    frame.convertTo(f32, CV_32FC3);
    cv::Mat ramp(options.height, options.width, CV_32FC3);
    for (int c = 0; c < options.width; ++c)
      ramp.col(c).setTo(cv::Scalar::all(light * (1.0 - 0.2 * c / options.width)));
    f32 = f32.mul(ramp);
    cv::Mat noise(f32.size(), CV_32FC3);
    cv::randn(noise, 0, 5);
    f32 += noise;
    f32.convertTo(frame, CV_8UC3);
    writer.write(frame);
  }
  writer.release();
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    error = "cannot move the video into place";
    return false;
  }
  return true;
}

}  // namespace arbook::demo
