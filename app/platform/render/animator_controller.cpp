/*
 * Builds one constant state table on first use and gives the same shared copy to each caller.
 */
#include "platform/render/animator_controller.h"

namespace arbook {

std::shared_ptr<const AnimatorController> AnimatorController::Figure() {
  static const std::shared_ptr<const AnimatorController> figure = [] {
    using K = AnimatorCondition::Kind;
    auto c = std::make_shared<AnimatorController>();
    c->name = "Figure";
    c->parameters = {{"dance", ParameterKind::Trigger},
                     {"wave", ParameterKind::Trigger},
                     {"jump", ParameterKind::Trigger},
                     {"walk", ParameterKind::Bool}};
    c->states = {{"idle", "idle", true},
                 {"dance", "dance", true},
                 {"wave", "wave", false},
                 {"jump", "jump", false},
                 {"walk", "walk", true}};
    // Row order settles ties: with jump and wave both set and walk false, jump is taken first. The
    // walk row keeps toSelf false because its condition holds for as long as the figure walks and
    // would otherwise restart the clip every frame. The trigger rows allow it, so a repeated
    // trigger starts over.
    c->transitions = {
        {"", "walk", {{K::IsTrue, "walk"}}, 0.15f, false},
        {"", "jump", {{K::Trigger, "jump"}, {K::IsFalse, "walk"}}, 0.1f, true},
        {"", "wave", {{K::Trigger, "wave"}, {K::IsFalse, "walk"}}, 0.15f, true},
        {"", "dance", {{K::Trigger, "dance"}, {K::IsFalse, "walk"}}, 0.15f, true},
        {"walk", "idle", {{K::IsFalse, "walk"}}, 0.15f, false},
        {"wave", "idle", {{K::AtEnd, ""}}, 0.2f, false},
        {"jump", "idle", {{K::AtEnd, ""}}, 0.1f, false},
    };
    return std::shared_ptr<const AnimatorController>(std::move(c));
  }();
  return figure;
}

}  // namespace arbook
