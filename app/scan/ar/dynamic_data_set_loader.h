#pragma once
// DynamicDataSetLoader: starts the AR kit when the base scene is created and, once the kit
// reports that it runs, loads the target database: every new target object is named after its
// target in upper case, gets a TrackableEventHandler and goes under its book's container (one
// EnabledInfo per book in Data.enabled). Then the start-up scene is unloaded and the tracker
// stopped until a screen asks for it. A database that fails to load changes nothing.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"

namespace arbook {

class DynamicDataSetLoader : public Component {
 public:
  const char* Kind() const override { return "DynamicDataSetLoader"; }

  static constexpr const char* kDataSetName = "BA_Bramkin";
  // The object the scene gives for new objects, which the kit's fresh target objects bear.
  static constexpr const char* kNewObjectName = "New Game Object";

  // The AR camera object, set in the scene; the kit's camera component goes on it.
  Ref<Object> arCam;
  // Set to kDataSetName at the first frame, whatever the scene gave.
  std::string dataSetName;

  // Run by the kit once it has started.
  void LoadDataSet();

  // The book part of a target name: the text before its first underscore, the whole name
  // when there is none, with the database's upper and lower case.
  static std::string BookPart(const std::string& targetName);

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnDestroy() override;

 private:
  int startedCallback_ = 0;
};

}  // namespace arbook
