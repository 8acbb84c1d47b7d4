// How long the bot leaves a target alone after giving up on it.
#include <gtest/gtest.h>

#include "game/AutoPlaySkips.h"

namespace {

TEST(AutoPlaySkipsTest, EachGiveUpOnTheSameTargetLeavesItAloneTwiceAsLongUpToALimit) {
  AutoPlaySkips skips;
  const engine::ObjectId vase{7, 1}, plates{8, 1};
  EXPECT_FALSE(skips.Skipped(vase, 0));
  // Given up on again each time soon after the last wait ends: away for 4, 8, 16, 32 and
  // (the limit) 32 s.
  double now = 10;
  for (double away : {4.0, 8.0, 16.0, 32.0, 32.0}) {
    SCOPED_TRACE(now);
    skips.GiveUp(vase, now);
    EXPECT_TRUE(skips.Skipped(vase, now + away - 0.01));
    EXPECT_FALSE(skips.Skipped(vase, now + away));
    EXPECT_DOUBLE_EQ(skips.Until(vase), now + away);
    now += away + 1;
  }
  // Another target starts from the first wait; a new stage forgets every give-up.
  skips.GiveUp(plates, now);
  EXPECT_DOUBLE_EQ(skips.Until(plates), now + 4);
  skips.Clear();
  EXPECT_FALSE(skips.Skipped(plates, now));
  skips.GiveUp(vase, now);
  EXPECT_DOUBLE_EQ(skips.Until(vase), now + 4);
}

}  // namespace
