#pragma once
// An animation clip: key frames for the translation, rotation or scale of nodes, sampled
// at any time. Rotations interpolate along the shorter way; times before the first key give
// the first value, after the last the last.
#include <string>
#include <vector>

#include "platform/engine/math.h"

namespace arbook {

struct NodePose {
  Vector3 position;
  Quaternion rotation;
  Vector3 scale = Vector3::one();
};

struct AnimationChannel {
  enum class Path { Translation, Rotation, Scale };
  int node = -1;
  Path path = Path::Rotation;
  bool step = false;          // hold each key until the next instead of interpolating
  std::vector<float> times;   // ascending seconds
  std::vector<Vector4> values;  // xyz for translation and scale, xyzw for rotation

  // Writes this channel's value at time t into pose.
  void Sample(float t, NodePose& pose) const;
};

struct AnimationClip {
  std::string name;
  float length = 0;  // seconds: the last key time of any channel
  std::vector<AnimationChannel> channels;
};

}  // namespace arbook
