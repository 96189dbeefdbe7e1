#pragma once
// ObjectPath: how a driver script names scene objects. A path is a chain of steps:
//   /NAME    a direct child named NAME (the first step matches a scene root)
//   //NAME   any descendant named NAME
//   #N       in place of a name: the N-th child (from 0) of the object the step starts from
// Matching is depth first in hierarchy order over every loaded scene (the objects that
// survive scene changes last), inactive objects included. A path names its first match.
#include <string>
#include <string_view>
#include <vector>

namespace arbook {
class Engine;
class Object;
}  // namespace arbook

namespace arbook::headless {

struct PathStep {
  bool anyDepth = false;  // "//" rather than "/"
  std::string name;       // empty when the step is an index
  int index = -1;         // >= 0 for "#N"
};

class ObjectPath {
 public:
  ObjectPath() = default;
  // False, with a reason in `error`, for text that is no path.
  static bool Parse(std::string_view text, ObjectPath& out, std::string& error);

  const std::string& text() const { return text_; }
  const std::vector<PathStep>& steps() const { return steps_; }

  // Every match, in matching order, each object once.
  std::vector<Object*> MatchAll(Engine& engine) const;
  // Matches among the given roots, as if they were the scene roots.
  std::vector<Object*> MatchAll(const std::vector<Object*>& roots) const;
  // The first match, or null.
  Object* First(Engine& engine) const;

 private:
  void Walk(size_t step, const std::vector<Object*>& from, std::vector<Object*>& out) const;

  std::string text_;
  std::vector<PathStep> steps_;
};

// The scene roots matching starts from: every loaded scene in load order, survivors last.
std::vector<Object*> SceneRoots(Engine& engine);

}  // namespace arbook::headless
