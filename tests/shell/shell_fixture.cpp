/*
 * Starts the app on a fresh data folder and lets a test drive it frame by frame. The constructor
 * brings up the engine, StartBase loads the base scene into it, and the lookups then read the
 * children of the canvas container that Data points to, so they need StartBase to have run. Time
 * passes only through Step, so a screen that was closed stays in the container until the next
 * frame ends.
 */
#include "shell_fixture.h"
#include "common/tap.h"

#include <random>

#include "hosts/common/host_platform.h"
#include "platform/services/application.h"
#include "platform/backends/sim/sim_service_set.h"
#include "platform/backends/sim/sim_services.h"
#include "platform/services/preferences.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/engine/templates.h"
#include "platform/services/app_assets.h"
#include "scenes/base_scene.h"
#include "shell/main_controller.h"
#include "common/base_app.h"

namespace arbook::test {

ShellFixture::ShellFixture() {
  dataDir = OpenAppFolder("arbook-shell-", ARBOOK_SHARE_DIR);
  Application::environment().version = "1.0.0";
  // A static hook outlives the fixture, so it is cleared here and again in the destructor to keep
  // one test's callback out of the next.
  MainController::prepareBookList = nullptr;
  SimServices().arKit.Reset();
  StartAppEngine(engine, events, layout);
}

ShellFixture::~ShellFixture() {
  CloseApp(dataDir, engine, events, layout);
  MainController::prepareBookList = nullptr;
}

void ShellFixture::StartBase(int frames, bool standIns) {
  engine->scenes().LoadScene("BaseScene");
  Step(1);
  // A failed ASSERT returns from StartBase only; the calling test carries on.
  ASSERT_NE(Data::data(), nullptr);
  // The other subsystems' screens are stand-ins: an empty screen named after its template.
  for (const char* name : {"ScanUI", "LoginUI", "ColorUI"}) {
    if (!standIns) break;
    // The captured name points to a string literal, so the template can be built long after this
    // loop has ended.
    engine->templates().Register(name, [name] {
      auto root = std::make_unique<Object>(name);
      root->AddComponent<RectTransform>()->Stretch();
      root->AddComponent<StandInScreen>();
      return root;
    });
  }
  Step(frames);
}

void ShellFixture::Step(int frames) {
  for (int i = 0; i < frames; ++i) engine->Step(dt);
}

std::vector<std::string> ShellFixture::ContainerNames() const {
  std::vector<std::string> names;
  for (const auto& c : Data::canvasContainer()->object()->children()) names.push_back(c->name);
  return names;
}

// Skips objects awaiting destruction, unlike ContainerNames and CountInContainer. When a screen is
// replaced by one of the same name, this finds the new one within the same frame.
Object* ShellFixture::Screen(const std::string& name) const {
  for (const auto& c : Data::canvasContainer()->object()->children())
    if (c->name == name && !c->pendingDestroy()) return c.get();
  return nullptr;
}

int ShellFixture::CountInContainer(const std::string& name) const {
  int n = 0;
  for (const auto& c : Data::canvasContainer()->object()->children()) n += c->name == name;
  return n;
}

Object* ShellFixture::Find(Object* root, const std::string& name) {
  return FindNamed(root, name);
}

void ShellFixture::Tap(Object* obj) {
  TapObject(engine->input(), obj, [this] { Step(); });
}

void ShellFixture::RegisterRecoloured(const std::string& name, std::function<std::unique_ptr<Object>()> build,
                                      Color32 colour) {
  // The builder is kept in the closure and the colour applied on every build, so each instance
  // starts with it.
  engine->templates().Register(name, [build = std::move(build), colour] {
    std::unique_ptr<Object> root = build();
    for (Text* t : root->GetComponentsInChildren<Text>(true)) t->SetColor(colour);
    return root;
  });
}

void ShellFixture::PressBack() {
  engine->input().PressKey(KeyCode::Back);
  Step();
}

}  // namespace arbook::test
