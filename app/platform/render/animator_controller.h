#pragma once
// AnimatorController: the state machine an Animator runs. Parameters are triggers (set until
// a transition uses them, or until reset) and booleans. Each state plays one clip, looping or
// once; transitions are tried in their order every frame, and the first whose conditions
// all hold is taken, cross-fading over its blend time.
#include <memory>
#include <string>
#include <vector>

namespace arbook {

struct AnimatorCondition {
  enum class Kind { Trigger, IsTrue, IsFalse, AtEnd };
  Kind kind = Kind::Trigger;
  std::string parameter;  // unused for AtEnd (the state's clip has played through once)
};

struct AnimatorTransition {
  // The state it leaves; empty for any state (but never from `to` into itself unless
  // `toSelf`).
  std::string from;
  std::string to;
  std::vector<AnimatorCondition> conditions;
  float blendSeconds = 0.15f;
  bool toSelf = false;
};

struct AnimatorStateInfo {
  std::string name;
  std::string clip;
  bool loop = true;
};

struct AnimatorController {
  enum class ParameterKind { Trigger, Bool };
  struct Parameter {
    std::string name;
    ParameterKind kind;
  };
  std::string name;
  std::vector<Parameter> parameters;
  std::vector<AnimatorStateInfo> states;  // the first is where the machine starts
  std::vector<AnimatorTransition> transitions;

  const AnimatorStateInfo* FindState(const std::string& stateName) const {
    for (const auto& s : states)
      if (s.name == stateName) return &s;
    return nullptr;
  }

  // The figures' machine: states "idle", "dance", "wave", "jump" and "walk" playing the clips
  // of the same names. The triggers "dance", "wave" and "jump" start their state from any
  // state while "walk" is false; "walk" true walks from any state and false returns to idle;
  // wave and jump play once and go back to idle; idle, dance and walk loop.
  static std::shared_ptr<const AnimatorController> Figure();
};

}  // namespace arbook
