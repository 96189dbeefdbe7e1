#pragma once
// The driver's `dump`: one line per object, indented two blanks a level:
//   NAME [active|inactive] KIND... text="..." image=NAME value=V noninteractable
// "inactive" means not active in the hierarchy; "(self)" follows it when the object itself
// is switched off. Every loaded scene is headed by "scene NAME".
#include <ostream>
#include <string>

namespace arbook {
class Engine;
class Object;
}  // namespace arbook

namespace arbook::headless {

// One object's line, without indentation.
std::string DescribeObject(const Object& obj);
// The object and everything below it.
void DumpTree(std::ostream& out, const Object& obj, int depth = 0);
// Every loaded scene, the objects surviving scene changes last.
void DumpScenes(std::ostream& out, Engine& engine);

}  // namespace arbook::headless
