#pragma once
// PageLoader: what the AR target layer asks of the scan screen, which implements it. The
// registry finds the implementation by type (Data::pageLoader()), so the layer below never
// names the screen.
#include <string>

namespace arbook {

class Object;

class PageLoader {
 public:
  virtual ~PageLoader() = default;
  // Loads and plays the content named `contName` (a page, cover or character target name);
  // `target` is the recognised target's scene object, null for a page chosen from a list.
  virtual void LoadPage(const std::string& contName, bool isRecord, Object* target) = 0;
  // Moves the character off a target that went out of sight.
  virtual void RelocateModel() = 0;
  // True while a page video plays; recognised targets then count as lost.
  virtual bool isMoviePlay() const = 0;
};

}  // namespace arbook
