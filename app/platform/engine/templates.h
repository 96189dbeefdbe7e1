#pragma once
// Templates: named factories that build a fresh, detached tree and wire its fields, the way a
// scene editor's saved object would. Instantiate places the tree and starts it.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/engine/object.h"

namespace arbook {

class Templates {
 public:
  using Factory = std::function<std::unique_ptr<Object>()>;
  void Register(const std::string& name, Factory factory) { factories_[name] = std::move(factory); }
  bool Has(const std::string& name) const { return factories_.count(name) != 0; }
  void Unregister(const std::string& name) { factories_.erase(name); }
  // Null for an unknown name. The root is named after the template.
  std::unique_ptr<Object> Build(const std::string& name) const;

 private:
  std::map<std::string, Factory> factories_;
};

}  // namespace arbook

namespace arbook {

// What a registry field holding a template keeps: the template's name.
struct Template {
  std::string name;
  explicit operator bool() const { return !name.empty(); }
  friend bool operator==(const Template&, const Template&) = default;
};

}  // namespace arbook
