/*
 * Checks loading, held activation and unloading of scenes on an engine stepped one frame at a
 * time. SetUp registers two builders, each making one root object whose component writes to the
 * shared log. The tests request a load, run frames, and then look objects up by name, count the
 * scenes or search the log.
 */
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "recorder.h"

namespace arbook::test {
namespace {

class SceneTest : public ::testing::Test {
 protected:
  Log log;  // outlives the engine, whose shutdown still logs
  Engine engine;
  void SetUp() override {
    engine.scenes().Register("Splash", [this](Scene& s) {
      s.CreateRoot("splashRoot")->AddComponent<Recorder>(&log, "splash");
    });
    engine.scenes().Register("Base", [this](Scene& s) {
      s.CreateRoot("baseRoot")->AddComponent<Recorder>(&log, "base");
    });
  }
  void Frame() { engine.Step(1.0f / 60); }
};

TEST_F(SceneTest, SingleLoadReplacesEverySceneButSurvivors) {
  engine.scenes().LoadScene("Splash");
  Frame();
  ASSERT_NE(engine.FindObject("splashRoot"), nullptr);
  Object* carrier = engine.CreateObject("carrier");
  engine.scenes().DontDestroyOnLoad(carrier);
  engine.scenes().LoadScene("Base");
  Frame();
  EXPECT_EQ(engine.FindObject("splashRoot"), nullptr);
  EXPECT_NE(engine.FindObject("baseRoot"), nullptr);
  EXPECT_EQ(engine.FindObject("carrier"), carrier);
  // The surviving carrier does not count as a scene of its own.
  EXPECT_EQ(engine.scenes().sceneCount(), 1);
}

TEST_F(SceneTest, HeldActivationStaysAtNineTenthsAndActivatesOnce) {
  engine.scenes().LoadScene("Splash");
  Frame();
  auto op = engine.scenes().LoadSceneAsync("Base", LoadSceneMode::Additive);
  // Set before the first Frame, so the load cannot activate before it is held.
  op->allowSceneActivation = false;
  float last = 0;
  for (int i = 0; i < 20; ++i) {
    Frame();
    // Progress may stand still between frames but must not fall.
    EXPECT_GE(op->progress(), last);
    last = op->progress();
  }
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(engine.FindObject("baseRoot"), nullptr);
  EXPECT_EQ(engine.scenes().sceneCount(), 1);

  op->allowSceneActivation = true;
  Frame();
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(engine.scenes().sceneCount(), 2);
  EXPECT_NE(engine.FindObject("splashRoot"), nullptr);
  // More frames give a repeated activation the chance to show up as a second "base.create".
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "base.create"), 1);
}

TEST_F(SceneTest, UnloadDestroysTheSceneObjects) {
  engine.scenes().LoadScene("Splash");
  Frame();
  auto load = engine.scenes().LoadSceneAsync("Base", LoadSceneMode::Additive);
  for (int i = 0; i < 5; ++i) Frame();
  ASSERT_TRUE(load->isDone());
  // Taken while the object can still be found by name; it turns false once the object is
  // destroyed.
  Ref<Object> splash(engine.FindObject("splashRoot"));
  auto unload = engine.scenes().UnloadSceneAsync("Splash");
  ASSERT_TRUE(unload);
  Frame();
  EXPECT_TRUE(unload->isDone());
  EXPECT_FALSE(splash);
  EXPECT_EQ(engine.scenes().sceneCount(), 1);
  EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), "splash.destroy"), log.lines.end());
  // A scene that is no longer loaded gives no operation, unlike the first call.
  EXPECT_EQ(engine.scenes().UnloadSceneAsync("Splash"), nullptr);
}

}  // namespace
}  // namespace arbook::test
