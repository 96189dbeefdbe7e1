/*
 * Copies an OpenCV picture into a new CameraPicture in RGB order, sharing no pixel memory with the
 * source.
 */
#include "platform/backends/opencv/capture/bgr_picture.h"

#include <opencv2/imgproc.hpp>

namespace arbook::opencv {

std::shared_ptr<CameraPicture> PictureFromBgr(const cv::Mat& bgr, std::uint64_t serial) {
  auto picture = std::make_shared<CameraPicture>();
  cv::Mat rgb;
  cv::cvtColor(bgr, rgb, cv::COLOR_BGR2RGB);
  picture->width = rgb.cols;
  picture->height = rgb.rows;
  // cvtColor allocates rgb without row gaps, so one run holds all pixels: 4 by 2 gives 24 bytes.
  picture->rgb.assign(rgb.data, rgb.data + rgb.total() * 3);
  picture->serial = serial;
  return picture;
}

}  // namespace arbook::opencv
