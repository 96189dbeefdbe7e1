#pragma once
// Animator: the animation controller of one figure. It holds the parameters ("dance",
// "wave", "jump" triggers and the "walk" boolean for a figure), runs its AnimatorController
// and, after every frame's updates (OnLateFrame), poses the figure's joint objects from the
// model's clips, cross-fading between states. Joints are ordinary scene objects, so drawing
// and look-ups see the pose like any other placement.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/render/animator_controller.h"
#include "platform/render/model.h"

namespace arbook {

class Animator : public Component {
 public:
  const char* Kind() const override { return "Animator"; }

  // The machine, the clips' model, and the objects of the model's nodes by node index (null
  // where a node has no object). Starts the first state at time 0.
  void Bind(std::shared_ptr<const AnimatorController> controller, ModelPtr model, std::vector<Ref<Object>> nodes);

  // Parameters; names the controller does not declare are ignored.
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  bool IsTriggerSet(const std::string& name) const;

  const std::string& stateName() const { return current_.name; }
  // Seconds since the current state started.
  float stateTime() const { return current_.time; }
  bool inTransition() const { return blendLength_ > 0; }
  // Multiplies the passage of time (0 freezes the figure).
  float speed = 1;

  // Advances the machine by dt and poses the joints; OnLateFrame calls it with the frame's dt.
  void Advance(float dt);

 protected:
  void OnLateFrame() override;

 private:
  struct Playing {
    std::string name;
    const AnimationClip* clip = nullptr;
    bool loop = true;
    float time = 0;
  };
  void Enter(const std::string& state, float blend);
  bool Holds(const AnimatorTransition& t) const;
  float ClipTime(const Playing& p) const;
  void Pose();

  std::shared_ptr<const AnimatorController> controller_;
  ModelPtr model_;
  std::vector<Ref<Object>> nodes_;
  std::map<std::string, bool> bools_;
  std::map<std::string, bool> triggers_;
  Playing current_, previous_;
  float blendLength_ = 0, blendTime_ = 0;
};

}  // namespace arbook
