#include <gtest/gtest.h>

#include "engine/Draw2D.h"
#include "engine/Engine.h"
#include "engine/Renderer.h"

using namespace engine;

namespace {

// Layout runs without a GL context: the UI measures texts in headless runs too.
TEST(Draw2DTest, MeasureTextWrapsBetweenWordsAtTheWidth) {
  Engine eng;
  Draw2D& d = eng.System<Renderer>().draw2D();
  Vec2 line = d.MeasureText("smash the room", 24);
  ASSERT_GT(line.x, 0);
  ASSERT_GT(line.y, 0);

  Vec2 wrapped = d.MeasureText("smash the room", 24, false, line.x * 0.6f);
  EXPECT_LE(wrapped.x, line.x * 0.6f);
  EXPECT_NEAR(wrapped.y, 2 * line.y, 1);

  Vec2 twoLines = d.MeasureText("smash\nthe room", 24);
  EXPECT_NEAR(twoLines.y, 2 * line.y, 1);
  EXPECT_GT(d.MeasureText("smash", 48, true).y, line.y);
}

}  // namespace
