/*
 * Turns a path text into a chain of steps and resolves that chain against the object tree. Parse
 * fills a local path and hands it over only on success. MatchAll then walks the steps from a set
 * of roots, where the children of whatever one step matched become the candidates of the next. The
 * Engine overloads gather the roots of the loaded scenes anew on each call, so a result reflects
 * the tree at that moment and holds plain pointers owned elsewhere.
 */
#include "object_path.h"

#include <charconv>
#include <unordered_set>

#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/engine/scene.h"

namespace arbook::headless {

namespace {

std::vector<Object*> ChildrenOf(const Object* obj) {
  std::vector<Object*> out;
  out.reserve(obj->children().size());
  for (auto& c : obj->children()) out.push_back(c.get());
  return out;
}

// The index counts the object's place among its siblings, not among earlier matches; an index of
// -1 marks a step that compares names.
bool Matches(const PathStep& step, const Object* obj, int siblingIndex) {
  return step.index >= 0 ? siblingIndex == step.index : obj->name == step.name;
}

struct Collector {
  std::vector<Object*>& out;
  std::unordered_set<Object*> seen;
  void Add(Object* o) {
    if (seen.insert(o).second) out.push_back(o);
  }
};

}  // namespace

std::vector<Object*> SceneRoots(Engine& engine) {
  std::vector<Object*> roots;
  for (Scene* s : engine.scenes().LoadedScenes())
    for (auto& r : s->roots()) roots.push_back(r.get());
  return roots;
}

bool ObjectPath::Parse(std::string_view text, ObjectPath& out, std::string& error) {
  ObjectPath path;
  path.text_ = std::string(text);
  if (text.empty() || text[0] != '/') {
    error = "path \"" + std::string(text) + "\" must start with /";
    return false;
  }
  size_t i = 0;
  while (i < text.size()) {
    PathStep step;
    ++i;  // the '/' this step starts with
    // "//a/#1" gives an any-depth step named a, then a direct step with index 1. A third slash, or
    // a slash at the end, leaves an empty part and is refused below.
    if (i < text.size() && text[i] == '/') {
      step.anyDepth = true;
      ++i;
    }
    size_t end = text.find('/', i);
    if (end == std::string_view::npos) end = text.size();
    std::string_view part = text.substr(i, end - i);
    if (part.empty()) {
      error = "path \"" + std::string(text) + "\" has an empty step";
      return false;
    }
    if (part[0] == '#') {
      std::string_view digits = part.substr(1);
      int n = -1;
      auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
      // from_chars accepts a minus sign and stops at the first foreign character, so "#-1" needs
      // the sign test and "#1x" the end test.
      if (digits.empty() || ec != std::errc() || ptr != digits.data() + digits.size() || n < 0) {
        error = "path \"" + std::string(text) + "\": \"" + std::string(part) + "\" is no child index";
        return false;
      }
      step.index = n;
    } else {
      step.name = std::string(part);
    }
    path.steps_.push_back(std::move(step));
    i = end;
  }
  out = std::move(path);
  return true;
}

void ObjectPath::Walk(size_t stepIndex, const std::vector<Object*>& from, std::vector<Object*>& out) const {
  const PathStep& step = steps_[stepIndex];
  const bool last = stepIndex + 1 == steps_.size();
  // Visits one candidate and, for "//" steps, everything below it in hierarchy order.
  auto visit = [&](auto&& self, Object* obj, int siblingIndex) -> void {
    if (Matches(step, obj, siblingIndex)) {
      if (last)
        out.push_back(obj);
      else
        Walk(stepIndex + 1, ChildrenOf(obj), out);
    }
    // A match does not stop the descent: "//a" also finds an a nested inside another a.
    if (!step.anyDepth) return;
    int i = 0;
    // Numbering restarts under each parent, so "//#0" matches the first child at every level as
    // well as the first root.
    for (auto& child : obj->children()) self(self, child.get(), i++);
  };
  int i = 0;
  for (Object* obj : from) visit(visit, obj, i++);
}

std::vector<Object*> ObjectPath::MatchAll(const std::vector<Object*>& roots) const {
  std::vector<Object*> raw, out;
  // A default-constructed path has no steps, and Walk would read steps_[0] out of range.
  if (steps_.empty()) return out;
  Walk(0, roots, raw);
  // A nested "//" chain can reach one object along two routes; it counts once.
  Collector collect{out, {}};
  for (Object* o : raw) collect.Add(o);
  return out;
}

std::vector<Object*> ObjectPath::MatchAll(Engine& engine) const { return MatchAll(SceneRoots(engine)); }

Object* ObjectPath::First(Engine& engine) const {
  auto all = MatchAll(engine);
  return all.empty() ? nullptr : all.front();
}

}  // namespace arbook::headless
