#pragma once
// OpenCV's BGR pictures as the camera-frames service hands them out.
#include <cstdint>
#include <memory>

#include <opencv2/core.hpp>

#include "platform/media/camera_frames.h"

namespace arbook::opencv {

std::shared_ptr<CameraPicture> PictureFromBgr(const cv::Mat& bgr, std::uint64_t serial);

}  // namespace arbook::opencv
