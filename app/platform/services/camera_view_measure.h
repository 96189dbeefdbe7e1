#pragma once
// What an AR kit measured in its newest camera picture, so that the scan screen can tell the
// user what would help when no page is recognised: how light and how sharp the picture is, how
// much of it holds detail, and the most page-like thing seen that was not recognised.
namespace arbook {

struct CameraViewMeasure {
  bool valid = false;          // false: nothing measured yet (or a kit that does not measure)
  float brightness = 0;        // mean grey level, 0 to 255
  float contrast = 0;          // strength of the coarse detail (what is there to see), 0 to 255
  float sharpness = 0;         // fine detail over coarse: about 1 sharp, towards 0 blurred
  float keypointSpread = 0;    // share of the picture's grid cells that hold keypoints, 0 to 1
  bool candidate = false;      // something matched a page in part, without being recognised
  float candidateSize = 0;     // its longer side over the picture's shorter side
  float candidateTilt = 0;     // degrees it is turned away from the camera, 0 facing it
};

}  // namespace arbook
