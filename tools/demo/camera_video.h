#pragma once
// The demo "camera" video: a camera held over a table on which three pages of the demo book
// lie apart, moving from one to the next with perspective, a slow turn, blur, noise and a
// lighting change, so that a page comes into view, stays a while and leaves, three times.
// For demos without a webcam and for tests of recognition on the camera.
#include <filesystem>
#include <string>
#include <vector>

namespace arbook::demo {

struct CameraVideoOptions {
  std::vector<std::filesystem::path> pages;  // the target pictures on the table, in order
  int width = 640, height = 480, fps = 25;
  double dwellSeconds = 3.0;   // over each page
  double travelSeconds = 4.0;  // from one page to the next (the table alone for about half)
};

// The seconds of video at which each page is centred, and its length.
struct CameraVideoTimes {
  std::vector<double> pageCentres;
  double seconds = 0;
};
CameraVideoTimes CameraVideoTimeline(const CameraVideoOptions& options);

// Written to a temporary file beside `path` and renamed into place; false with a reason.
bool WriteCameraVideo(const std::filesystem::path& path, const CameraVideoOptions& options, std::string& error);

}  // namespace arbook::demo
