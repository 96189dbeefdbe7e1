#include <gtest/gtest.h>

#include <filesystem>

#include "core/data.h"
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
  Frame();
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
