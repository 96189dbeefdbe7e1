#include <gtest/gtest.h>

#include <filesystem>

#include "core/data.h"
#include "core/page_loader.h"
#include "hosts/common/host_platform.h"
#include "platform/backends/sim/sim_service_set.h"
#include "platform/backends/sim/sim_services.h"
#include "platform/services/application.h"
#include "platform/services/ar_background_plane.h"
#include "platform/engine/atomic_file.h"
#include "platform/media/picture_codec.h"
#include "platform/ui/sprite.h"
#include "platform/services/app_assets.h"
#include "scenes/base_scene.h"
#include "shell/canvas_manager.h"
#include "shell/main_controller.h"

namespace arbook::test {
namespace {

class ScanScreenStub : public Component {};

// Stands in for the scan screen where the layers below it reach it through PageLoader.
class ScanScreenDouble : public Component, public PageLoader {
 public:
  std::vector<std::string> calls;
  void LoadPage(const std::string& page, bool isRecord, Object* dataset) override {
    calls.push_back("LoadPage " + page + (isRecord ? " record " : " ") + (dataset ? dataset->name : "-"));
  }
  void RelocateModel() override { calls.push_back("RelocateModel"); }
};

// The base scene built from an assets folder that holds the three covers, each a picture of
// its own width so that the test can tell them apart.
class RegistryTest : public ::testing::Test {
 protected:
  std::filesystem::path assets = std::filesystem::temp_directory_path() /
                                 ("arbook-registry-" + std::string(::testing::UnitTest::GetInstance()
                                                                        ->current_test_info()
                                                                        ->name()));
  std::unique_ptr<Engine> engine;

  void SetUp() override {
    InstallLibraryBackends();
    SimServices().arKit.Reset();
    std::filesystem::remove_all(assets);
    for (int book = 1; book <= 3; ++book) {
      std::vector<Color32> px(static_cast<size_t>(10 * book) * 4, Color32{200, 100, 50, 255});
      auto png = EncodePng(10 * book, 4, px);
      ASSERT_TRUE(WriteFileAtomically((assets / "covers" / ("cover" + std::to_string(book) + ".png")).string(),
                                      {reinterpret_cast<const char*>(png.data()), png.size()}));
    }
    Application::environment().assetsPath = assets.string();
    AppAssets::Reset();
    Data::ResetClassState();
    engine = std::make_unique<Engine>();
    engine->scenes().Register("Splash", [](Scene& s) { s.CreateRoot("splash"); });
    RegisterBaseScene(*engine);
  }
  void TearDown() override {
    engine.reset();
    AppAssets::Reset();
    Data::ResetClassState();
    std::filesystem::remove_all(assets);
  }
  void Frame() { engine->Step(1.0f / 60); }
  void LoadBase() {
    auto op = engine->scenes().LoadSceneAsync("BaseScene", LoadSceneMode::Additive);
    for (int i = 0; i < 10 && !op->isDone(); ++i) Frame();
    ASSERT_TRUE(op->isDone());
  }
};

TEST_F(RegistryTest, NothingWhileOnlyTheStartUpSceneIsLoadedThenFoundOnceActive) {
  engine->scenes().LoadScene("Splash");
  Frame();
  const auto countBefore = HandleTable::LiveCount();
  EXPECT_EQ(Data::data(), nullptr);
  EXPECT_EQ(Data::data(), nullptr);
  EXPECT_EQ(HandleTable::LiveCount(), countBefore);  // asking changed nothing
  LoadBase();
  Data* d = Data::data();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->object()->scene()->name(), "BaseScene");
  EXPECT_NE(Data::canvasContainer(), nullptr);
  EXPECT_EQ(Data::canvasContainer()->object()->name, "CanvasContainer");
  EXPECT_EQ(Data::userInfo()->id, "");
  EXPECT_TRUE(Data::enabled().empty());
  EXPECT_TRUE(Data::bookInfo().empty());
}

TEST_F(RegistryTest, CoversAndTitleTextsAreIndexedByBookMinusOne) {
  LoadBase();
  ASSERT_EQ(Data::covers().size(), 3u);
  ASSERT_EQ(Data::shadeTxts().size(), 3u);
  for (int book = 1; book <= 3; ++book) {
    const SpritePtr& cover = Data::covers()[book - 1];
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->name, "cover" + std::to_string(book));
    EXPECT_EQ(cover->width(), 10 * book);
  }
}

TEST_F(RegistryTest, AClosedScreensControllerReadsNothingAndAReopenedOneIsFoundAnew) {
  LoadBase();
  // The base scene opens the main menu.
  Ref<MainController> first(Data::mainController());
  ASSERT_TRUE(first);
  EXPECT_EQ(first->object()->name, "MainUI");
  EXPECT_EQ(first->object()->parent(), Data::canvasContainer()->object());
  CanvasManager::StartUI(Enums::UI::about);
  Frame();
  EXPECT_FALSE(first);
  EXPECT_EQ(Data::mainController(), nullptr);  // cached as nothing...
  Object* again = CanvasManager::StartUI(Enums::UI::main);
  ASSERT_NE(again, nullptr);
  MainController* second = Data::mainController();  // ...and looked up again while the cache is empty
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->object(), again);
}

TEST_F(RegistryTest, ThePageLoaderIsFoundByItsInterfaceAndReadsNothingOnceItsScreenIsGone) {
  LoadBase();
  EXPECT_EQ(Data::pageLoader(), nullptr);
  // A screen object whose first component is something else: the look-up finds the interface
  // wherever it sits among the components.
  Object* screen = engine->CreateObject("ScanUI", Data::canvasContainer()->object());
  screen->AddComponent<ScanScreenStub>();
  auto* first = screen->AddComponent<ScanScreenDouble>();
  Object* target = engine->CreateObject("BK02_05");
  PageLoader* loader = Data::pageLoader();
  ASSERT_EQ(loader, static_cast<PageLoader*>(first));
  loader->LoadPage("BK02_05", false, target);
  Data::pageLoader()->RelocateModel();
  EXPECT_EQ(first->calls, (std::vector<std::string>{"LoadPage BK02_05 BK02_05", "RelocateModel"}));
  // The same screen looked up by its own class has a cache of its own, and both forget it.
  EXPECT_EQ(Data::Lookup<ScanScreenDouble>(), first);
  engine->Destroy(screen);
  Frame();
  EXPECT_EQ(Data::pageLoader(), nullptr);
  EXPECT_EQ(Data::Lookup<ScanScreenDouble>(), nullptr);
  Object* again = engine->CreateObject("ScanUI", Data::canvasContainer()->object());
  auto* second = again->AddComponent<ScanScreenDouble>();
  ASSERT_EQ(Data::pageLoader(), static_cast<PageLoader*>(second));
  Data::pageLoader()->LoadPage("BK01", true, nullptr);
  EXPECT_EQ(second->calls, std::vector<std::string>{"LoadPage BK01 record -"});
}

TEST_F(RegistryTest, BackgroundFieldIsTheCameraPlanesObjectFoundOnFirstUse) {
  LoadBase();
  // The AR kit puts its camera-background plane on the AR camera when the base scene starts it.
  Object* plane = SimServices().arKit.BackgroundPlane();
  ASSERT_NE(plane, nullptr);
  EXPECT_EQ(plane->parent()->name, "arCam");
  EXPECT_EQ(Data::data()->i_BackgroundField.get(), nullptr);
  EXPECT_EQ(Data::backgroundField(), plane);
  EXPECT_EQ(Data::data()->i_BackgroundField.get(), plane);
}

TEST_F(RegistryTest, ClassLevelStateOutlivesTheScenes) {
  EXPECT_FALSE(Data::isFirstPlay());
  LoadBase();
  Data::SetIsFirstPlay(true);
  engine->scenes().LoadScene("Splash");
  Frame();
  EXPECT_EQ(Data::data(), nullptr);
  EXPECT_TRUE(Data::isFirstPlay());
}

}  // namespace
}  // namespace arbook::test
