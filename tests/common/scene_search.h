#pragma once
// Small helpers the screen fixtures share: a fresh data folder per fixture and a search of a
// tree by object name (inactive objects included, depth first).
#include <filesystem>
#include <random>
#include <string>

#include "platform/engine/object.h"

namespace arbook::test {

inline std::filesystem::path FreshTestDir(const std::string& prefix) {
  std::random_device rd;
  auto dir = std::filesystem::temp_directory_path() / (prefix + std::to_string(rd()) + std::to_string(rd()));
  std::filesystem::create_directories(dir);
  return dir;
}

inline Object* FindNamed(Object* o, const std::string& name) {
  if (!o) return nullptr;
  if (o->name == name) return o;
  for (const auto& c : o->children())
    if (Object* found = FindNamed(c.get(), name)) return found;
  return nullptr;
}

}  // namespace arbook::test
