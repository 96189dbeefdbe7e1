/*
 * Pins down when a routine started on a host component advances and what ends it. The fixture
 * gives each test its own engine with one host object; a test starts a routine that writes to the
 * log, steps frames by hand and compares the log with a list. Engine time moves only through
 * Frame, so the calls in a test are in the order the engine sees them.
 */
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "recorder.h"

namespace arbook::test {
namespace {

class Host : public Component {};

class RoutineTest : public ::testing::Test {
 protected:
  Log log;  // outlives the engine, whose shutdown still logs
  Engine engine;
  // Members are initialised in declaration order, so the engine exists before the object and its
  // component are made from it.
  Object* obj = engine.CreateObject("host");
  Host* host = obj->AddComponent<Host>();
  void Frame(float dt = 1.0f / 60) { engine.Step(dt); }
};

// Logs one step per resume, then "done". With n = 2, step0 comes at the start, step1 in the first
// frame and "done" in the second.
Routine Steps(Log* log, int n) {
  for (int i = 0; i < n; ++i) {
    log->Add("step" + std::to_string(i));
    co_await NextFrame();
  }
  log->Add("done");
}

TEST_F(RoutineTest, StartRunsSynchronouslyToTheFirstSuspension) {
  host->StartRoutine(Steps(&log, 2));
  EXPECT_EQ(log.lines, (std::vector<std::string>{"step0"}));
  Frame();
  EXPECT_EQ(log.lines, (std::vector<std::string>{"step0", "step1"}));
  Frame();
  EXPECT_EQ(log.lines.back(), "done");
  EXPECT_EQ(engine.runningRoutineCount(), 0);
}

TEST_F(RoutineTest, StopFromInsideTakesEffectAtTheNextSuspension) {
  RoutineHandle self;
  // The lambda captures nothing: parameters are copied into the coroutine, while captures would go
  // with the temporary lambda at the end of this statement.
  self = host->StartRoutine([](Log* l, Host* h, RoutineHandle* me) -> Routine {
    // StartRoutine has not returned yet, so `self` is still unset; waiting a frame lets the
    // assignment happen before *me is read.
    co_await NextFrame();
    h->StopRoutine(*me);
    l->Add("after stop");
    co_await NextFrame();
    l->Add("never");
  }(&log, host, &self));
  Frame();
  Frame();
  Frame();
  EXPECT_EQ(log.lines, (std::vector<std::string>{"after stop"}));
  EXPECT_FALSE(engine.IsRunning(self));
}

TEST_F(RoutineTest, DestroyingOrDeactivatingTheHostStopsItsRoutines) {
  host->StartRoutine(Steps(&log, 100));
  Frame();
  obj->SetActive(false);
  Frame();
  // Waking the host again does not revive the routine: the log stays at step1.
  obj->SetActive(true);
  Frame();
  EXPECT_EQ(log.lines, (std::vector<std::string>{"step0", "step1"}));

  host->StartRoutine(Steps(&log, 100));
  engine.Destroy(obj);
  Frame();  // still alive this frame: resumes once, then the object goes
  // Counted after the destroying frame, which may still add a line; later frames must add none.
  size_t n = log.lines.size();
  Frame();
  Frame();
  EXPECT_EQ(log.lines.size(), n);
  EXPECT_EQ(engine.runningRoutineCount(), 0);
}

// The first EndOfFrame is awaited during frame 1 and resumes in it; the second is awaited at that
// frame's end and so waits for frame 2.
TEST_F(RoutineTest, EndOfFrameFollowsNextFrameInTheSameFrame) {
  host->StartRoutine([](Log* l) -> Routine {
    co_await NextFrame();
    l->Add("next@" + std::to_string(Time::frameCount()));
    co_await EndOfFrame();
    l->Add("end@" + std::to_string(Time::frameCount()));
    co_await EndOfFrame();
    l->Add("end@" + std::to_string(Time::frameCount()));
  }(&log));
  Frame();
  Frame();
  EXPECT_EQ(log.lines, (std::vector<std::string>{"next@1", "end@1", "end@2"}));
}

TEST_F(RoutineTest, SecondsCountFrameTime) {
  host->StartRoutine([](Log* l) -> Routine {
    co_await Seconds(0.5f);
    l->Add("at " + std::to_string(Time::frameCount()));
  }(&log));
  // 0.125 is exact in binary, so three frames give 0.375 and the fourth exactly 0.5, with no
  // rounding to blur the frame.
  for (int i = 0; i < 3; ++i) Frame(0.125f);
  EXPECT_TRUE(log.lines.empty());
  Frame(0.125f);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"at 4"}));
}

TEST_F(RoutineTest, AwaitingARoutineRunsItInsideAndStopsWithTheParent) {
  auto handle = host->StartRoutine([](Log* l) -> Routine {
    l->Add("outer start");
    // The inner routine runs to its own first wait at once, so step0 is logged before any frame.
    co_await Steps(l, 2);
    l->Add("outer end");
  }(&log));
  EXPECT_EQ(log.lines, (std::vector<std::string>{"outer start", "step0"}));
  Frame();
  host->StopRoutine(handle);
  Frame();
  Frame();
  EXPECT_EQ(log.lines, (std::vector<std::string>{"outer start", "step0", "step1"}));
  EXPECT_EQ(engine.runningRoutineCount(), 0);
}

TEST_F(RoutineTest, ExceptionEndsTheRoutineOnly) {
  host->StartRoutine([](Log* l) -> Routine {
    // The wait moves the throw out of StartRoutine and into Step, where EXPECT_NO_THROW looks for
    // it.
    co_await NextFrame();
    throw std::runtime_error("bad answer");
    l->Add("unreachable");
    co_return;
  }(&log));
  EXPECT_NO_THROW(Frame());
  EXPECT_EQ(engine.runningRoutineCount(), 0);
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(RoutineTest, InactiveHostCannotStartRoutines) {
  obj->SetActive(false);
  auto h = host->StartRoutine(Steps(&log, 1));
  // A refused start gives an empty handle and runs none of the body, not even step0.
  EXPECT_FALSE(h);
  EXPECT_TRUE(log.lines.empty());
}

}  // namespace
}  // namespace arbook::test
