/*
 * Runs the factory registered under a name, passing on a null result as it is.
 */
#include "platform/engine/templates.h"

namespace arbook {

std::unique_ptr<Object> Templates::Build(const std::string& name) const {
  auto it = factories_.find(name);
  if (it == factories_.end()) return nullptr;
  auto root = it->second();
  if (root) root->name = name;
  return root;
}

}  // namespace arbook
