/*
 * Turns a model's node tree into scene objects in two passes: the first creates and places them,
 * the second attaches renderers. The objects list, indexed by node, links the passes and at the
 * end gives the Animator its joints. A skin may name nodes created after its mesh node, so bones
 * are looked up once the whole tree exists.
 */
#include "platform/render/model_instance.h"

#include <vector>

#include "platform/engine/engine.h"
#include "platform/render/animator.h"
#include "platform/render/mesh_renderer.h"

namespace arbook {

Object* InstantiateModel(const ModelPtr& model, Object* parent, const std::string& name,
                         std::shared_ptr<const AnimatorController> controller) {
  if (!model) return nullptr;
  Engine* engine = Engine::Current();
  Object* top = engine->CreateObject(name, parent);
  std::vector<Ref<Object>> objects(model->nodes.size());
  std::vector<int> order;
  // Parents before children, so each node's object can be made under its parent's.
  std::vector<int> stack(model->roots.rbegin(), model->roots.rend());
  while (!stack.empty()) {
    int i = stack.back();
    stack.pop_back();
    // Passing over a node that already has its object means a child listed twice is built once,
    // and a cycle cannot keep the loop running.
    if (i < 0 || static_cast<size_t>(i) >= model->nodes.size() || objects[i]) continue;
    const ModelNode& node = model->nodes[i];
    Object* up = node.parent >= 0 && objects[node.parent] ? objects[node.parent].get() : top;
    Object* o = engine->CreateObject(node.name, up);
    o->transform().SetLocalPosition(node.position);
    o->transform().SetLocalRotation(node.rotation);
    o->transform().SetLocalScale(node.scale);
    objects[i] = o;
    order.push_back(i);
    // Pushed in reverse so they pop in the model's order: children 4, 7 go on as 7, 4 and 4 is
    // built first.
    for (auto it = node.children.rbegin(); it != node.children.rend(); ++it) stack.push_back(*it);
  }
  for (int i : order) {
    const ModelNode& node = model->nodes[i];
    if (node.mesh < 0) continue;
    Object* o = objects[i].get();
    if (node.skin >= 0 && static_cast<size_t>(node.skin) < model->skins.size()) {
      auto* r = o->AddComponent<SkinnedMeshRenderer>();
      r->model = model;
      r->meshIndex = node.mesh;
      r->skinIndex = node.skin;
      // A joint without an object still adds an empty reference, since bones must line up with the
      // skin's inverse bind matrices by index.
      for (int j : model->skins[node.skin].joints)
        r->bones.push_back(j >= 0 && static_cast<size_t>(j) < objects.size() ? objects[j] : Ref<Object>{});
    } else {
      auto* r = o->AddComponent<MeshRenderer>();
      r->model = model;
      r->meshIndex = node.mesh;
    }
  }
  if (!model->clips.empty() && controller) top->AddComponent<Animator>()->Bind(std::move(controller), model, objects);
  return top;
}

}  // namespace arbook
