#include "framework/Util.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace {

class Marker : public engine::Component {};

class UtilTest : public ::testing::Test {
 protected:
  engine::Engine eng{engine::EngineSettings{true, 7, 60}};
  engine::LogCapture log;
};

TEST_F(UtilTest, WaitGetSharesOneWaitObjectPerDuration) {
  const engine::WaitForSeconds& one = Util::WaitGet(1.0f);
  EXPECT_EQ(&one, &Util::WaitGet(1.0f));
  EXPECT_NE(&one, &Util::WaitGet(1.5f));
  EXPECT_FLOAT_EQ(Util::WaitGet(1.5f).seconds, 1.5f);
  EXPECT_FLOAT_EQ(one.seconds, 1.0f);
}

TEST_F(UtilTest, GetOrAddComponentAddsOnlyWhenMissing) {
  engine::GameObject* go = engine::CreateObject("go");
  Marker* added = Util::GetOrAddComponent<Marker>(go);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(Util::GetOrAddComponent<Marker>(go), added);
  EXPECT_EQ(go->GetComponents<Marker>().size(), 1u);
}

// root
//   A            (Marker)
//     Deep       (Marker)
//   B            (no Marker)
//   B            (Marker)
//   Off          (inactive, Marker)
class FindChildTest : public UtilTest {
 protected:
  void SetUp() override {
    root = engine::CreateObject("root");
    rootMarker = root->AddComponent<Marker>();
    a = engine::CreateObject("A", root->transform());
    aMarker = a->AddComponent<Marker>();
    deep = engine::CreateObject("Deep", a->transform());
    deepMarker = deep->AddComponent<Marker>();
    bPlain = engine::CreateObject("B", root->transform());
    bMarked = engine::CreateObject("B", root->transform());
    bMarker = bMarked->AddComponent<Marker>();
    off = engine::CreateObject("Off", root->transform());
    offMarker = off->AddComponent<Marker>();
    off->SetActive(false);
  }
  engine::GameObject *root, *a, *deep, *bPlain, *bMarked, *off;
  Marker *rootMarker, *aMarker, *deepMarker, *bMarker, *offMarker;
};

TEST_F(FindChildTest, ComponentSearch) {
  struct Case {
    const char* name;
    bool recursive;
    Marker* expected;
  };
  const Case cases[] = {
      {"", false, aMarker},     // first direct child with one
      {"", true, rootMarker},   // the object itself comes first
      {"B", false, bMarker},    // a same-named child without one is skipped
      {"B", true, bMarker},
      {"Deep", false, nullptr},                 // not a direct child
      {"Deep", true, deepMarker},
      {"Off", false, offMarker},  // direct children count even when inactive
      {"Off", true, nullptr},                     // the recursive walk sees active objects only
      {"root", true, rootMarker},
      {"b", false, nullptr},                      // names are case-sensitive
      {"Missing", true, nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Util::FindChild<Marker>(root, c.name, c.recursive), c.expected)
        << "name '" << c.name << "' recursive " << c.recursive;
  }
  EXPECT_EQ(Util::FindChild<Marker>(nullptr, "A", true), nullptr);
}

TEST_F(FindChildTest, ObjectSearch) {
  EXPECT_EQ(Util::FindChild(root), a);
  EXPECT_EQ(Util::FindChild(root, "", true), root);
  EXPECT_EQ(Util::FindChild(root, "B"), bPlain);  // every object qualifies, with or without components
  EXPECT_EQ(Util::FindChild(root, "Deep"), nullptr);
  EXPECT_EQ(Util::FindChild(root, "Deep", true), deep);
  EXPECT_EQ(Util::FindChild(root, "Off"), off);
  EXPECT_EQ(Util::FindChild(root, "Off", true), nullptr);
  EXPECT_EQ(Util::FindChild(nullptr, "A", true), nullptr);
}

TEST_F(UtilTest, DistributionRandomWithZeroRangeIsTheMiddle) {
  for (int variance : {-3, 0, 1, 5, 9})
    for (int i = 0; i < 50; ++i) ASSERT_EQ(Util::DistributionRandom(42, 0.0f, variance), 42) << variance;
}

TEST_F(UtilTest, DistributionRandomStaysInItsWindowAndPeaksInTheMiddle) {
  struct Case {
    int middle;
    float range;
    int variance;
  };
  for (const Case& c : {Case{10, 5.0f, 1}, Case{-20, 3.5f, 2}, Case{0, 100.0f, 9}}) {
    int nearMiddle = 0;
    const int draws = 2000;
    for (int i = 0; i < draws; ++i) {
      int x = Util::DistributionRandom(c.middle, c.range, c.variance);
      ASSERT_GE(x, c.middle - c.range) << c.middle;
      ASSERT_LE(x, c.middle + c.range) << c.middle;
      if (std::abs(x - c.middle) <= c.range / 2) ++nearMiddle;
    }
    // A uniform draw would put half of the results in the inner half of the window.
    EXPECT_GT(nearMiddle, draws / 2) << c.middle;
  }
}

TEST_F(UtilTest, DistributionRandomRefusesAWindowThatCanNeverBeHit) {
  // These would redraw forever; they give the middle value and an error line instead.
  EXPECT_EQ(Util::DistributionRandom(7, -1.0f, 1), 7);
  EXPECT_EQ(Util::DistributionRandom(7, std::numeric_limits<float>::quiet_NaN(), 1), 7);
  EXPECT_EQ(Util::DistributionRandom(7, 3.0f, 10), 7);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 3);
}

TEST(UtilRoomTest, IsRoomMatchesTheFourSurfaceNamesExactly) {
  for (const char* name : {"Wall", "HideWall", "Ground", "Door"}) EXPECT_TRUE(Util::IsRoom(name)) << name;
  for (const char* name : {"wall", "Walls", "", "Floor", "Door "}) EXPECT_FALSE(Util::IsRoom(name)) << name;
}

TEST(UtilAlphaTest, AlphaIsTransparentWhite) { EXPECT_EQ(Util::alpha, (engine::Color{1, 1, 1, 0})); }

}  // namespace
