/*
 * Sets up a throwaway data folder, starts the app's engine on it and moves it on in fixed steps of
 * `dt`, so simulated time depends on frames and not on the clock. StartBase has to come first,
 * then OpenScan or OpenBookList, which sets the `screen` that the name lookups search. Taps and
 * touches go in through the engine's input and take effect as frames are stepped. Work done on
 * background threads is awaited with StepUntil, the one wait bounded by real time.
 */
#include "scan_screen_fixture.h"
#include "common/tap.h"

#include <chrono>
#include <fstream>
#include <thread>
#include <random>

#include "content/video_manager.h"
#include "hosts/common/host_platform.h"
#include "platform/media/wav.h"
#include "platform/services/app_assets.h"
#include "platform/services/application.h"
#include "platform/services/preferences.h"
#include "platform/ui/rect_transform.h"
#include "scan/scan_record.h"
#include "scenes/base_scene.h"
#include "shell/canvas_manager.h"
#include "shell/main_controller.h"
#include "common/base_app.h"

namespace arbook::test {

Object* StageDouble::Open(Enums::CharacterType type, Object* spawnLoc) {
  // A call is noted as text, such as "Open 2 BK01_03", or just "Open 2" without a spawn location,
  // so tests can compare the order of calls.
  calls.push_back("Open " + std::to_string(static_cast<int>(type)) + (spawnLoc ? " " + spawnLoc->name : ""));
  // IsStage recognises the stage by this name alone, so the two must stay the same.
  Object* stageObj = Object::Create("StageDouble", Data::canvasContainer()->object());
  stageObj->AddComponent<RectTransform>()->Stretch();
  return stageObj;
}

void StageDouble::Rescanned(Object&, Object* target) {
  calls.push_back("Rescanned" + (target ? " " + target->name : std::string()));
}

void StageDouble::Relocate(Object&) { calls.push_back("Relocate"); }

ScanScreenFixture::ScanScreenFixture() {
  dataDir = OpenAppFolder("arbook-scan-", ARBOOK_SHARE_DIR);
  std::filesystem::create_directories(dataDir / "asset");
  // The demo videos are linked, not copied. The asset folder must exist first, since creating a
  // link doesn't create its parents.
  std::filesystem::create_symlink(std::string(ARBOOK_DEMO_DIR) + "/bk/Video_BK", dataDir / "asset" / "Video_BK");
  Preferences::SetString("lang", "eng");
  // The caution screen is switched off unless a test asks for it.
  Preferences::SetInt("InfoScreens", 1);
  // The folder, preferences and stage are all in place before the engine starts, so nothing in the
  // app can run without them.
  CharacterStageLink::Install(&stage);
  StartAppEngine(engine, events, layout);
}

ScanScreenFixture::~ScanScreenFixture() {
  // The link is global while `stage` belongs to this fixture, so it is cleared before the member
  // goes away. The static book list hook is cleared too, or it would carry over into the next
  // test.
  CharacterStageLink::Install(nullptr);
  MainController::prepareBookList = nullptr;
  CloseApp(dataDir, engine, events, layout);
}

void ScanScreenFixture::StartBase() {
  engine->scenes().LoadScene("BaseScene");
  Step(1);
  Data* data = Data::data();
  ASSERT_NE(data, nullptr);
  data->f_Font = data->f_EngFont;
  // The target database and the video bundle are read on workers.
  StepUntil([&] { return Target("BK02_05") && Data::videoManager() && Data::videoManager()->loaded; });
  ASSERT_NE(Target("BK02_05"), nullptr) << "the AR target database did not load";
  ASSERT_TRUE(Data::videoManager()->loaded);
  ASSERT_TRUE(Data::videoManager()->clips[VideoManager::Slot(2, 5)]) << "the demo video bundle has no BK02_05";
}

ScanController* ScanScreenFixture::OpenScan() {
  Object* obj = CanvasManager::StartUI(Enums::UI::scan);
  if (!obj) return nullptr;
  // When the switcher opens nothing, the function returns null earlier and `screen` keeps its
  // previous value.
  screen = obj->GetComponent<ScanController>();
  Step(2);
  return screen;
}

ScanController* ScanScreenFixture::OpenBookList() {
  Object* menu = nullptr;
  for (const auto& c : Data::canvasContainer()->object()->children())
    if (c->name == "MainUI") menu = c.get();
  if (!menu) return nullptr;
  Tap(Find(menu, "btn_Book"));
  Step();
  // The menu opens the screen itself, so it has to be looked up among the container's children.
  // Clearing the pointer first makes a failed opening return null, not an older screen.
  screen = nullptr;
  for (const auto& c : Data::canvasContainer()->object()->children())
    if (c->name == "ScanUI") screen = c->GetComponent<ScanController>();
  Step();
  return screen;
}

void ScanScreenFixture::Step(int frames) {
  for (int i = 0; i < frames; ++i) engine->Step(dt);
}

void ScanScreenFixture::StepSeconds(float seconds) {
  // Adding a half rounds to the nearest frame: 1.5 s at 0.02 s is 75 frames, even if the float
  // division lands just below 75.
  const int frames = static_cast<int>(seconds / dt + 0.5f);
  Step(frames);
}

bool ScanScreenFixture::StepUntil(const std::function<bool()>& done) {
  // A condition that already holds returns without stepping a frame. The short sleep in each round
  // gives the workers real time to finish while frames go by.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void ScanScreenFixture::Tap(Object* obj) {
  ASSERT_NE(obj, nullptr);
  ASSERT_TRUE(obj->activeInHierarchy()) << obj->name << " is not shown";
  // Actions bound by name run in the frame after the click.
  TapObject(engine->input(), obj, [this] { Step(); }, 1);
}

void ScanScreenFixture::Touch() {
  engine->input().SetTouches({Vector2{540, 1500}});
  Step();
  // The touch is removed only after the frame has seen it, so the release is noticed in the next
  // frame stepped.
  engine->input().SetTouches({});
}

Object* ScanScreenFixture::Find(const std::string& name) const {
  return screen ? Find(screen->object(), name) : nullptr;
}

Object* ScanScreenFixture::Find(Object* root, const std::string& name) {
  return FindNamed(root, name);
}

Button* ScanScreenFixture::PageButton(const std::string& name) const {
  Object* obj = Find(name);
  return obj ? obj->GetComponent<Button>() : nullptr;
}

std::vector<std::string> ScanScreenFixture::ContainerNames() const {
  std::vector<std::string> names;
  for (const auto& c : Data::canvasContainer()->object()->children())
    if (!c->pendingDestroy()) names.push_back(c->name);
  return names;
}

VideoPlayer* ScanScreenFixture::Player() const {
  VideoManager* videos = Data::videoManager();
  return videos ? videos->player.get() : nullptr;
}

Object* ScanScreenFixture::Target(const std::string& name) const {
  return engine->FindObject(name, true);
}

void ScanScreenFixture::WriteRecording(const std::string& page) const {
  const std::string book = page.substr(0, page.find('_'));
  const auto dir = dataDir / "record" / book;
  std::filesystem::create_directories(dir);
  std::vector<float> samples(44100, 0.0f);
  // A square wave with a period of 100 samples, 441 Hz, has no zero sample, so it can't be
  // mistaken for silence.
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = (i % 100) < 50 ? 0.25f : -0.25f;
  auto clip = AudioClip::Create(page, 44100, 1, 44100);
  ASSERT_TRUE(clip->SetData(samples, 0));
  ASSERT_TRUE(WriteWav((dir / (page + ".wav")).string(), *clip));
}

std::vector<BookInfo> ScanScreenFixture::RecordOnDisk() const {
  // An unreadable record file and one without books both give an empty list.
  auto books = ReadScanRecord(ScanController::ScanInfoPath());
  return books ? *books : std::vector<BookInfo>{};
}

// The first entry matching both numbers decides; a book or page that isn't listed counts as not
// scanned.
bool ScanScreenFixture::Scanned(const std::vector<BookInfo>& books, int book, int page) {
  for (const BookInfo& b : books)
    if (b.book == book)
      for (const PageInfo& p : b.infos)
        if (p.page == page) return p.isScanned;
  return false;
}

}  // namespace arbook::test
