#include "stage_fixture.h"
#include "common/tap.h"

#include <random>

#include "hosts/common/host_platform.h"
#include "platform/backends/sim/sim_service_set.h"
#include "platform/backends/sim/sim_services.h"
#include "platform/engine/service.h"
#include "platform/services/app_assets.h"
#include "platform/services/application.h"
#include "platform/services/ar_kit.h"
#include "platform/services/preferences.h"
#include "platform/ui/rect_transform.h"
#include "scenes/base_scene.h"
#include "shell/main_controller.h"
#include "common/base_app.h"

namespace arbook::test {

StageFixture::StageFixture() {
  dataDir = OpenAppFolder("arbook-stage-", ARBOOK_SHARE_DIR);
  Preferences::SetString("lang", "eng");
  StartAppEngine(engine, events, layout);
}

StageFixture::~StageFixture() {
  CloseApp(dataDir, engine, events, layout);
}

void StageFixture::StartBase() {
  engine->scenes().LoadScene("BaseScene");
  Step(2);
  ASSERT_NE(Data::data(), nullptr);
  Data::data()->f_Font = Data::data()->f_EngFont;
  // The scan screen stands where the screens go; the menu it replaces goes.
  for (const auto& child : Data::canvasContainer()->object()->children()) Destroy(child.get());
  scan = Data::canvasContainer()->object()->GetComponent<ScanScreenStandIn>();
  if (!scan) scan = Data::canvasContainer()->object()->AddComponent<ScanScreenStandIn>();
  Step(1);
  ASSERT_NE(Camera::main(), nullptr);
  ASSERT_NE(Target("BK01_CHA03"), nullptr) << "the target database was not loaded";
}

CharacterController* StageFixture::OpenStage(Enums::CharacterType type, const std::string& target) {
  Object* ui = Instantiate(Data::characterUI().name, Data::canvasContainer()->object());
  if (!ui) return nullptr;
  stage = ui->GetComponent<CharacterController>();
  stage->typo = type;
  // With an empty name spawnLoc is left as it is. This and the type must be set before the Step
  // below runs the stage's first frame.
  if (!target.empty()) stage->spawnLoc = Target(target);
  scan->stage = stage;
  // While a stage is open the scan screen keeps the tracker running.
  Service<ArKit>::Get()->GetObjectTracker()->Start();
  Step(1);
  return stage;
}

void StageFixture::See(const std::string& target, int status) {
  ObjectTracker* tracker = Service<ArKit>::Get()->GetObjectTracker();
  ASSERT_TRUE(tracker->IsActive()) << "the stage keeps the tracker running";
  ASSERT_EQ(SimServices().arKit.ReportStatus(target, status), SimArKit::Report::Delivered);
  Step(1);
}

Object* StageFixture::Target(const std::string& name) const {
  // Names are compared exactly, case included, and null comes back when no target matches.
  for (Trackable* t : Service<ArKit>::Get()->GetTrackables())
    if (t->object()->name == name) return t->object();
  return nullptr;
}

void StageFixture::Step(int frames) {
  for (int i = 0; i < frames; ++i) engine->Step(dt);
}

void StageFixture::StepSeconds(float seconds) {
  // Adding 0.5 rounds to the nearest frame: 0.3 s at 1/60 s is 18 frames, where a quotient just
  // under 18 would be cut to 17.
  const int frames = static_cast<int>(seconds / dt + 0.5f);
  Step(frames);
}

void StageFixture::Tap(Object* obj) {
  TapObject(engine->input(), obj, [this] { Step(); });
}

Object* StageFixture::Holder(Enums::CharacterType solo) const {
  CharacterCellController* c = cell();
  // The solo types are taken as six consecutive values from vesperSolo, in the order of Holders().
  // A type outside that range, or no open stage, gives null.
  const int i = static_cast<int>(solo) - static_cast<int>(Enums::CharacterType::vesperSolo);
  return c && i >= 0 && i < 6 ? c->Holders()[i] : nullptr;
}

}  // namespace arbook::test
