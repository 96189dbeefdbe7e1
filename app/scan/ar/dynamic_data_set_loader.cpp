/*
 * Brings up the AR kit in steps that depend on each other: setup and Init at creation, a started
 * callback registered at the first frame, and the load itself when the kit calls back. The load
 * sorts the kit's new target objects into a two-level tree under this component's object, with
 * book containers above targets. Containers are looked up by book in the list held by Data, so
 * targets of one book share one container.
 */
#include "scan/ar/dynamic_data_set_loader.h"

#include "content/asset_manager.h"
#include "core/data.h"
#include "platform/engine/engine.h"
#include "platform/engine/service.h"
#include "platform/services/ar_kit.h"
#include "platform/services/trackable.h"
#include "scan/ar/trackable_event_handler.h"

namespace arbook {

std::string DynamicDataSetLoader::BookPart(const std::string& targetName) {
  return targetName.substr(0, targetName.find('_'));
}

void DynamicDataSetLoader::OnCreate() {
  ArKit* kit = Service<ArKit>::Get();
  if (!kit) return;
  kit->SetDelayedInitialization(false);
  if (Object* cam = arCam.get()) kit->EnableCamera(*cam);
  kit->Init();
}

void DynamicDataSetLoader::OnFirstFrame() {
  dataSetName = kDataSetName;
  // The desktop and the driver show no busy indicator of the device, so there is none to hide.
  ArKit* kit = Service<ArKit>::Get();
  if (!kit) return;
  // The callback holds a Ref, so a call that finds the component gone does nothing.
  Ref<DynamicDataSetLoader> self = this;
  startedCallback_ = kit->RegisterStartedCallback([self] {
    if (DynamicDataSetLoader* loader = self.get()) loader->LoadDataSet();
  });
}

void DynamicDataSetLoader::OnDestroy() {
  // Zero stands for no registration, as when the component is destroyed before its first frame.
  if (ArKit* kit = Service<ArKit>::Get(); kit && startedCallback_) kit->UnregisterStartedCallback(startedCallback_);
  startedCallback_ = 0;
}

void DynamicDataSetLoader::LoadDataSet() {
  ArKit* kit = Service<ArKit>::Get();
  ObjectTracker* tracker = kit ? kit->GetObjectTracker() : nullptr;
  if (!tracker) return;
  std::shared_ptr<DataSet> dataSet = tracker->CreateDataSet();
  if (!dataSet || !dataSet->Load(dataSetName)) return;
  tracker->ActivateDataSet(dataSet);
  tracker->Start();

  // Without a registry the containers are still made, only not listed.
  std::vector<EnabledInfo> unlisted;
  std::vector<EnabledInfo>& enabled = Data::data() ? Data::enabled() : unlisted;
  for (Trackable* trackable : kit->GetTrackables()) {
    Object* target = trackable->object();
    // Only the objects the kit has just made for this data set.
    if (target->name != kNewObjectName) continue;
    std::string upper = trackable->targetName();
    for (char& c : upper)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    // The new name differs from kNewObjectName, so another run of this loop passes over the
    // target.
    target->name = upper;
    target->AddComponent<TrackableEventHandler>();

    // Cut from the database's spelling, not the upper-case copy, since containers are matched by
    // exact text: "Bk01_02" belongs to "Bk01".
    const std::string book = BookPart(trackable->targetName());
    Object* container = nullptr;
    for (const EnabledInfo& info : enabled)
      if (info.book == book) {
        container = info.container.get();
        break;
      }
    if (!container) {
      container = Object::Create(book, object());
      enabled.push_back(EnabledInfo{book, true, container});
    }
    target->SetParent(container, true);
  }

  SceneManager& scenes = Engine::Current()->scenes();
  if (scenes.sceneCount() >= 2) scenes.UnloadSceneAsync("Splash");
  AssetManager::ActivateTracker(false);
}

}  // namespace arbook
