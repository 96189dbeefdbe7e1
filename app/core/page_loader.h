#pragma once
// The scan screen as the AR target layer sees it. The target handlers sit below the scan screen
// (the screen opens the character stage, which stands on the target layer), so they cannot know
// its class: the screen implements this interface and the handlers find it through the registry
// (Data::pageLoader()), which reads nothing while no scan screen is open.
#include <string>

namespace arbook {

class Object;

class PageLoader {
 public:
  // Whether a page chosen from the page list is loading or playing; while it is, targets that
  // come into view are treated as lost. Class-level: it is read whether or not a screen exists.
  static inline bool isMoviePlay = false;

  virtual ~PageLoader() = default;

  // Starts the flow for a recognised or chosen name: a page, book or character name, played
  // with the user's recordings when `isRecord`; `dataset` is the recognised target's object,
  // or null when the name was chosen from a list.
  virtual void LoadPage(const std::string& page, bool isRecord, Object* dataset) = 0;
  // Sends the character away from a target that was lost.
  virtual void RelocateModel() = 0;
};

}  // namespace arbook
