/*
 * Turns the object tree into text, each parent ahead of its children. DumpScenes hands every root
 * of the loaded scenes to DumpTree, which recurses and takes each line from DescribeObject. Widget
 * states come from the same Read functions that expectations use, so a dump shows what a check
 * would find.
 */
#include "tree_dump.h"

#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/engine/scene.h"
#include "script_parser.h"
#include "widget_access.h"

namespace arbook::headless {

std::string DescribeObject(const Object& obj) {
  std::string line = obj.name.empty() ? "\"\"" : obj.name;
  // "(self)" goes by the object's own switch: one switched on under an inactive parent prints
  // plain [inactive].
  if (obj.activeInHierarchy())
    line += " [active]";
  else
    line += obj.activeSelf() ? " [inactive]" : " [inactive (self)]";
  for (auto& c : obj.components()) {
    line += ' ';
    line += c->Kind();
  }
  if (auto text = ReadText(&obj)) line += " text=" + Quote(*text);
  if (auto image = ReadImage(&obj)) line += " image=" + (image->empty() ? std::string("none") : *image);
  if (auto value = ReadValue(&obj)) line += " value=" + FormatNumber(*value);
  if (auto interactable = ReadInteractable(&obj); interactable && !*interactable) line += " noninteractable";
  return line;
}

void DumpTree(std::ostream& out, const Object& obj, int depth) {
  out << std::string(static_cast<size_t>(depth) * 2, ' ') << DescribeObject(obj) << '\n';
  for (auto& child : obj.children()) DumpTree(out, *child, depth + 1);
}

void DumpScenes(std::ostream& out, Engine& engine) {
  for (Scene* s : engine.scenes().LoadedScenes()) {
    out << "scene " << s->name() << '\n';
    for (auto& root : s->roots()) DumpTree(out, *root, 1);
  }
  out.flush();
}

}  // namespace arbook::headless
