#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/Routine.h"

using namespace engine;
using enginetest::EngineFixture;

namespace {

struct Host : Component {
  std::vector<std::string> log;
  std::function<void()> onStart;
  void Start() override {
    if (onStart) onStart();
  }
  Routine WaitThen(const WaitForSeconds& wait, std::string label) {
    log.push_back(label + ".begin@" + std::to_string(GameTime().frameCount));
    co_await wait;
    log.push_back(label + ".end@" + std::to_string(GameTime().frameCount));
  }
  Routine Frames(int n) {
    for (int i = 0; i < n; ++i) {
      log.push_back("tick@" + std::to_string(GameTime().frameCount));
      co_await WaitNextFrame{};
    }
  }
  Routine Physics() {
    co_await WaitFixedStep{};
    log.push_back("fixed@" + std::to_string(GameTime().fixedStepCount));
  }
  Routine Throws() {
    co_await WaitNextFrame{};
    throw std::runtime_error("boom");
  }
};

using RoutineTest = EngineFixture;

TEST_F(RoutineTest, StartedInsideCallbackRunsToFirstWaitAtOnceAndOneSecondLater) {
  Host* h = CreateObject("host")->AddComponent<Host>();
  static const WaitForSeconds kOneSecond{1.0f};  // one wait object serving two routines
  h->onStart = [&] {
    h->StartRoutine(h->WaitThen(kOneSecond, "a"));
    EXPECT_EQ(h->log.size(), 1u);  // ran up to its wait inside Start
  };
  Frames(1);
  h->StartRoutine(h->WaitThen(kOneSecond, "b"));  // begun between frames 1 and 2 at time 1/60
  Frames(70);
  // Time is n/60 at frame n; both began at 1/60 and resume at the first frame with 1 s elapsed.
  EXPECT_EQ(h->log, (std::vector<std::string>{"a.begin@1", "b.begin@1", "a.end@61", "b.end@61"}));
}

TEST_F(RoutineTest, NextFrameAndPhysicsStepWaits) {
  Host* h = CreateObject("host")->AddComponent<Host>();
  Frames(1);
  h->StartRoutine(h->Frames(3));
  Frames(3);
  EXPECT_EQ(h->log, (std::vector<std::string>{"tick@1", "tick@2", "tick@3"}));
  h->log.clear();
  uint64_t stepsBefore = eng.time().fixedStepCount;
  h->StartRoutine(h->Physics());
  Frames(2);  // 1/60 s frames and 0.02 s steps: at least one step within two frames
  ASSERT_EQ(h->log.size(), 1u);
  EXPECT_EQ(h->log[0], "fixed@" + std::to_string(stepsBefore + 1));
}

TEST_F(RoutineTest, StopIsIdempotentAndRemainingStepsNeverRun) {
  Host* h = CreateObject("host")->AddComponent<Host>();
  RoutineHandle r = h->StartRoutine(h->Frames(10));
  Frames(2);
  h->StopRoutine(r);
  h->StopRoutine(r);
  EXPECT_FALSE(r.isRunning());
  auto before = h->log.size();
  Frames(3);
  EXPECT_EQ(h->log.size(), before);
}

TEST_F(RoutineTest, DestroyedOwnerStopsItsRoutinesAndErrorsAreLogged) {
  Host* h = CreateObject("host")->AddComponent<Host>();
  RoutineHandle r = h->StartRoutine(h->Frames(100));
  h->StartRoutine(h->Throws());
  Frames(2);
  EXPECT_EQ(log.Count("host (Host.routine): boom"), 1);
  Destroy(h->gameObject());
  Frames(1);
  EXPECT_FALSE(r.isRunning());
  Frames(2);  // no resume into a freed frame (ASan would tell)
}

TEST(FixedStepTest, FiftyStepsPerSecondAtSixtyFrames) {
  Engine e;
  e.RunFrames(60);
  EXPECT_EQ(e.time().fixedStepCount, 50u);
  EXPECT_NEAR(e.time().time, 1.0, 1e-9);
}

}  // namespace
