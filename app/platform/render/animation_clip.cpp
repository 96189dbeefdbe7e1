/*
 * Turns a channel's key frames into one translation, scale or rotation at a given time, leaving
 * the pose's other fields as the caller set them.
 */
#include "platform/render/animation_clip.h"

#include <algorithm>

namespace arbook {

void AnimationChannel::Sample(float t, NodePose& pose) const {
  if (times.empty() || values.size() < times.size()) return;
  // Finds the first key later than t: with keys at 0, 1 and 2 and t = 1.5, hi is 2, so a = 1, b =
  // 2 and f = 0.5.
  size_t hi = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), t) - times.begin());
  size_t a = hi == 0 ? 0 : hi - 1;
  size_t b = std::min(hi, times.size() - 1);
  float f = 0;
  if (!step && a != b && times[b] > times[a]) f = (t - times[a]) / (times[b] - times[a]);
  const Vector4 va = values[a], vb = values[b];
  switch (path) {
    case Path::Translation:
      pose.position = Vector3::Lerp({va.x, va.y, va.z}, {vb.x, vb.y, vb.z}, f);
      break;
    case Path::Scale:
      pose.scale = Vector3::Lerp({va.x, va.y, va.z}, {vb.x, vb.y, vb.z}, f);
      break;
    case Path::Rotation:
      pose.rotation = Quaternion::Slerp({va.x, va.y, va.z, va.w}, {vb.x, vb.y, vb.z, vb.w}, f);
      break;
  }
}

}  // namespace arbook
