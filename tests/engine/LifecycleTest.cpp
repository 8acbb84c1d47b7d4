#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Log.h"

using namespace engine;

TEST(Smoke, Builds) {
  Engine e;
  e.RunFrames(3);
  EXPECT_EQ(e.time().frameCount, 3u);
}
