#include "core/data.h"
#include "platform/scene.h"
#include "scenes/base_scene.h"

namespace arbook {

// The video collection and the page media store join here.
void AddContentToBaseScene(Scene& scene, Data& data) {
  (void)scene;
  (void)data;
}

}  // namespace arbook
