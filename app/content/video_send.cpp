/*
 * Create stores the bundle on a new scene-surviving object; OnFrame looks for the registry and
 * destroys that object once one is found.
 */
#include "content/video_send.h"

#include "core/data.h"
#include "platform/engine/engine.h"

namespace arbook {

VideoSend* VideoSend::Create(std::shared_ptr<AssetBundle> bundle) {
  Object* obj = Object::Create("videoTemp");
  auto* send = obj->AddComponent<VideoSend>();
  send->bundle = std::move(bundle);
  Engine::Current()->scenes().DontDestroyOnLoad(obj);
  return send;
}

void VideoSend::OnFrame() {
  if (Data::data()) Destroy(object());
}

}  // namespace arbook
