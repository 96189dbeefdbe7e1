#pragma once
// Builds scene objects from a model: one object per node (named after it, placed by its rest
// pose), a MeshRenderer or SkinnedMeshRenderer on each node with a mesh, and an Animator on
// the new top object bound to every node and to the figure machine when the model has clips.
#include <memory>
#include <string>

#include "platform/engine/object.h"
#include "platform/render/animator_controller.h"
#include "platform/render/model.h"

namespace arbook {

// The new top object (named `name`) under parent, holding the model's root nodes; null for
// a null model.
Object* InstantiateModel(const ModelPtr& model, Object* parent, const std::string& name,
                         std::shared_ptr<const AnimatorController> controller = AnimatorController::Figure());

}  // namespace arbook
