/*
 * Drives Input along two routes and checks the pointer flags, the position and the keys that
 * result. Script text goes through ScriptedInput and whole engine frames, with a snapshot taken
 * after each one, while the touch test hands event batches straight to BeginFrame without an
 * engine. One batch stands for one frame, so press and release edges last until the next batch.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/Input.h"

using namespace engine;
using enginetest::EngineFixture;

namespace {

using InputScriptTest = EngineFixture;

struct Frame {
  bool down, held, up;
  float x, y;
};

TEST_F(InputScriptTest, ScriptGivesPressedHeldReleasedOnTheRightFrames) {
  eng.SetInputSource(ScriptedInput::FromText(R"(# drag from bottom-left
2 down 10 20
3 move 30 40
4 up
6 down 5 5
6 up 6 6
0.1s key space
)"));
  std::vector<Frame> seen;
  bool space = false;
  for (int i = 0; i < 7; ++i) {
    eng.RunFrame();
    Input& in = eng.input();
    seen.push_back({in.GetPointerDown(), in.GetPointer(), in.GetPointerUp(), in.pointerPosition().x,
                    in.pointerPosition().y});
    // The key being down on another frame would write false here, so a second report after frame 6
    // fails the test as well.
    if (in.GetKeyDown(Key::Space)) space = eng.time().frameCount == 6;  // 0.1 s = frame 6
  }
  // Script frames count from 1 and seen from 0, so frame 4 is read from seen[3].
  auto expect = [&](int frame, Frame f) {
    const Frame& s = seen[frame - 1];
    EXPECT_EQ(std::tie(s.down, s.held, s.up), std::tie(f.down, f.held, f.up)) << "frame " << frame;
    EXPECT_EQ(s.x, f.x) << "frame " << frame;
    EXPECT_EQ(s.y, f.y) << "frame " << frame;
  };
  expect(1, {false, false, false, 0, 0});
  expect(2, {true, true, false, 10, 20});
  expect(3, {false, true, false, 30, 40});
  expect(4, {false, false, true, 30, 40});  // "up" without a position releases where it was
  expect(5, {false, false, false, 30, 40});
  expect(6, {true, false, true, 6, 6});  // pressed and released inside one frame
  expect(7, {false, false, false, 6, 6});
  EXPECT_TRUE(space);
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(InputScriptTest, BadLinesAreReportedWithTheirLineAndSkipped) {
  auto s = ScriptedInput::FromText("1 down 1 1\nsoon down 1 1\n2 jump\n3 key nosuchkey\n", "drag.txt");
  EXPECT_EQ(log.Count("drag.txt:2"), 1);
  EXPECT_EQ(log.Count("drag.txt:3"), 1);
  EXPECT_EQ(log.Count("drag.txt:4"), 1);
  EXPECT_FALSE(s->empty());
}

TEST(InputTouchTest, OnlyTheFirstFingerCountsWithMultiTouchOff) {
  Input in;
  in.SetMultiTouchEnabled(false);
  using T = InputEvent::Type;
  // Finger 7 is first in the batch and becomes the pointer. Finger 8 is not counted, so its later
  // move and release change neither the position nor the held state.
  in.BeginFrame({{T::FingerDown, {1, 1}, Key::Unknown, 7}, {T::FingerDown, {9, 9}, Key::Unknown, 8}});
  EXPECT_TRUE(in.GetPointerDown());
  EXPECT_EQ(in.touchCount(), 1);
  in.BeginFrame({{T::FingerMove, {50, 50}, Key::Unknown, 8}, {T::FingerUp, {50, 50}, Key::Unknown, 8}});
  EXPECT_TRUE(in.GetPointer());
  EXPECT_EQ(in.pointerPosition(), Vec2(1, 1));
  in.BeginFrame({{T::FingerUp, {2, 3}, Key::Unknown, 7}});
  EXPECT_TRUE(in.GetPointerUp());
  EXPECT_EQ(in.pointerPosition(), Vec2(2, 3));
}

}  // namespace
