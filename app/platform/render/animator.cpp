/*
 * Runs a figure's state machine and writes the resulting pose to its joint objects. Bind comes
 * first, since it registers the parameters and enters the first state; the setters then only
 * change flags, which the next Advance reads. Each late frame Advance moves the clocks, takes at
 * most one transition through Holds and Enter, and ends in Pose, which samples the current state
 * and mixes in the previous one while blendLength_ is above zero.
 */
#include "platform/render/animator.h"

#include <cmath>

#include "platform/engine/engine.h"

namespace arbook {

void Animator::Bind(std::shared_ptr<const AnimatorController> controller, ModelPtr model,
                    std::vector<Ref<Object>> nodes) {
  controller_ = std::move(controller);
  model_ = std::move(model);
  nodes_ = std::move(nodes);
  bools_.clear();
  triggers_.clear();
  if (controller_) {
    // These entries decide which names the setters accept later, and in which of the two maps.
    for (const auto& p : controller_->parameters)
      (p.kind == AnimatorController::ParameterKind::Bool ? bools_ : triggers_)[p.name] = false;
    if (!controller_->states.empty()) Enter(controller_->states.front().name, 0);
  }
  Pose();
}

void Animator::SetTrigger(const std::string& name) {
  if (auto it = triggers_.find(name); it != triggers_.end()) it->second = true;
}

void Animator::ResetTrigger(const std::string& name) {
  if (auto it = triggers_.find(name); it != triggers_.end()) it->second = false;
}

void Animator::SetBool(const std::string& name, bool value) {
  if (auto it = bools_.find(name); it != bools_.end()) it->second = value;
}

bool Animator::GetBool(const std::string& name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

bool Animator::IsTriggerSet(const std::string& name) const {
  auto it = triggers_.find(name);
  return it != triggers_.end() && it->second;
}

void Animator::OnLateFrame() {
  Advance(Time::deltaTime());
  // A figure that plays a clip moves every frame; a host keeps the frames coming.
  const bool playing = current_.clip && current_.clip->length > 0 &&
                       (current_.loop || current_.time < current_.clip->length || inTransition());
  if (playing) Engine::Current()->WantFrame();
}

float Animator::ClipTime(const Playing& p) const {
  if (!p.clip || p.clip->length <= 0) return 0;
  // Wraps only the sampling time: 2.5 seconds into a 2 second clip gives 0.5, while the state's
  // own time keeps growing.
  if (p.loop) return std::fmod(p.time, p.clip->length);
  return p.time < p.clip->length ? p.time : p.clip->length;
}

bool Animator::Holds(const AnimatorTransition& t) const {
  if (!t.from.empty() && t.from != current_.name) return false;
  if (t.to == current_.name && !t.toSelf) return false;
  for (const auto& c : t.conditions) {
    switch (c.kind) {
      case AnimatorCondition::Kind::Trigger:
        if (!IsTriggerSet(c.parameter)) return false;
        break;
      case AnimatorCondition::Kind::IsTrue:
        if (!GetBool(c.parameter)) return false;
        break;
      case AnimatorCondition::Kind::IsFalse:
        if (GetBool(c.parameter)) return false;
        break;
      case AnimatorCondition::Kind::AtEnd:
        // Compares the unwrapped time, so a looping state also passes from the end of its first
        // round on; a state without a clip never does.
        if (!current_.clip || current_.time < current_.clip->length) return false;
        break;
    }
  }
  return true;
}

void Animator::Enter(const std::string& state, float blend) {
  const AnimatorStateInfo* info = controller_ ? controller_->FindState(state) : nullptr;
  // An unknown state name leaves the current state and any running blend as they are.
  if (!info) return;
  previous_ = current_;
  // The clip pointer points into the model, which model_ keeps alive.
  current_ = {info->name, model_ ? model_->FindClip(info->clip) : nullptr, info->loop, 0};
  // With no earlier state there is nothing to fade from, so the new one shows at once.
  blendLength_ = previous_.name.empty() ? 0 : blend;
  blendTime_ = 0;
}

void Animator::Advance(float dt) {
  if (!controller_) return;
  dt *= speed;
  current_.time += dt;
  if (blendLength_ > 0) {
    previous_.time += dt;
    blendTime_ += dt;
    if (blendTime_ >= blendLength_) blendLength_ = 0;
  }
  // One transition a frame, the first that holds; the triggers it uses are consumed.
  for (const auto& t : controller_->transitions) {
    if (!Holds(t)) continue;
    // Triggers that this transition does not name stay set for a later frame.
    for (const auto& c : t.conditions)
      if (c.kind == AnimatorCondition::Kind::Trigger) ResetTrigger(c.parameter);
    Enter(t.to, t.blendSeconds);
    break;
  }
  Pose();
}

void Animator::Pose() {
  if (!model_) return;
  const size_t n = model_->nodes.size();
  auto sample = [&](const Playing& p, std::vector<NodePose>& out) {
    out.resize(n);
    // Starting from the rest pose gives nodes and components without a channel a defined value.
    for (size_t i = 0; i < n; ++i) out[i] = {model_->nodes[i].position, model_->nodes[i].rotation, model_->nodes[i].scale};
    if (!p.clip) return;
    const float t = ClipTime(p);
    for (const auto& ch : p.clip->channels)
      if (ch.node >= 0 && static_cast<size_t>(ch.node) < n) ch.Sample(t, out[ch.node]);
  };
  std::vector<NodePose> pose, from;
  sample(current_, pose);
  if (blendLength_ > 0) {
    sample(previous_, from);
    // The new state's share: 0.05 seconds into a 0.15 second blend gives a third. Advance zeroes
    // blendLength_ once the blend is over, which keeps this below 1.
    const float f = blendTime_ / blendLength_;
    for (size_t i = 0; i < n; ++i) {
      pose[i].position = Vector3::Lerp(from[i].position, pose[i].position, f);
      pose[i].rotation = Quaternion::Lerp(from[i].rotation, pose[i].rotation, f);
      pose[i].scale = Vector3::Lerp(from[i].scale, pose[i].scale, f);
    }
  }
  for (size_t i = 0; i < n && i < nodes_.size(); ++i) {
    Object* o = nodes_[i].get();
    if (!o) continue;
    o->transform().SetLocalPosition(pose[i].position);
    o->transform().SetLocalRotation(pose[i].rotation);
    o->transform().SetLocalScale(pose[i].scale);
  }
}

}  // namespace arbook
