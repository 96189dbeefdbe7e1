#pragma once
// The camera's focal length measured from one picture of a flat printed page: the page's
// homography (picture pixels -> camera pixels) of a camera with square pixels and its
// principal point at the picture's centre gives the focal length from the two constraints a
// rotation puts on it (its first two columns are orthogonal and of equal length). A page
// seen straight on constrains nothing; the page must be turned away by some tens of degrees.
#include <optional>

#include <opencv2/core.hpp>

namespace arbook::targets {

struct FocalMeasure {
  double focalPixels = 0;  // in camera pixels
  double distance = 0;     // metres from the camera to the page's centre
  double tiltDegrees = 0;  // how far the page is turned away from the camera
};

// `homography` maps target picture pixels to camera pixels; the target picture is
// pictureWidth pixels wide and printed printedWidth metres wide.
std::optional<FocalMeasure> MeasureFocalLength(const cv::Matx33d& homography, cv::Size camera, int pictureWidth,
                                               int pictureHeight, double printedWidth);

}  // namespace arbook::targets
