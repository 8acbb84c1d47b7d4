/*
 * Exercises the shared helpers: cached waits, component and child lookup, random numbers around a
 * middle value, enum parsing, deep copies, vibration and surface names. Most tests run on a fresh
 * headless engine with log capture, and the child searches add a small object tree on top of it.
 * Type registration is done inside the tests that need it, and the vibration tests set up the
 * stored preference before each pulse is requested. The last two tests need no engine.
 */
#include "framework/Util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Haptics.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/Registry.h"
#include "framework/Define.h"
#include "framework/GamePreferences.h"
#include "game/GameLibrary.h"

namespace {

// Has no behaviour or data; it only gives the searches a component type to look for.
class Marker : public engine::Component {};

class UtilTest : public ::testing::Test {
 protected:
  engine::Engine eng{engine::EngineSettings{.headless = true, .seed = 7, .targetFrameRate = 60}};
  engine::LogCapture log;
};

TEST_F(UtilTest, WaitGetSharesOneWaitObjectPerDuration) {
  const engine::WaitForSeconds& one = Util::WaitGet(1.0f);
  EXPECT_EQ(&one, &Util::WaitGet(1.0f));
  EXPECT_NE(&one, &Util::WaitGet(1.5f));
  EXPECT_FLOAT_EQ(Util::WaitGet(1.5f).seconds, 1.5f);
  // Read again after the 1.5 second wait was added: a reference handed out earlier has to stay
  // valid when the cache grows.
  EXPECT_FLOAT_EQ(one.seconds, 1.0f);
}

TEST_F(UtilTest, GetOrAddComponentAddsOnlyWhenMissing) {
  engine::GameObject* go = engine::CreateObject("go");
  Marker* added = Util::GetOrAddComponent<Marker>(go);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(Util::GetOrAddComponent<Marker>(go), added);
  // Checks the object as well as the returned pointer, since a second component could have been
  // added unnoticed.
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
  // The creation order matters: A must be the first direct child, and the B without a marker must
  // come before the marked one, or the expected results would no longer tell the search rules
  // apart.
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
    // Only this object is inactive, so a search that misses it does so because of the active
    // state; it does have a marker.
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
  // An empty name accepts any object, so the search order alone picks the result. With "Deep" the
  // depth decides: it sits under A, so the direct search gives null and the recursive one finds
  // it.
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
  // A null root gives null, so callers may pass on the result of a failed lookup.
  EXPECT_EQ(Util::FindChild<Marker>(nullptr, "A", true), nullptr);
}

TEST_F(FindChildTest, ObjectSearch) {
  // The defaults are an empty name and a direct-children search, which is why this gives A and the
  // recursive call below gives the root itself.
  EXPECT_EQ(Util::FindChild(root), a);
  EXPECT_EQ(Util::FindChild(root, "", true), root);
  EXPECT_EQ(Util::FindChild(root, "B"), bPlain);  // every object qualifies, with or without components
  EXPECT_EQ(Util::FindChild(root, "Deep"), nullptr);
  EXPECT_EQ(Util::FindChild(root, "Deep", true), deep);
  EXPECT_EQ(Util::FindChild(root, "Off"), off);
  EXPECT_EQ(Util::FindChild(root, "Off", true), nullptr);
  EXPECT_EQ(Util::FindChild(nullptr, "A", true), nullptr);
}

// A range of 0 leaves 42 as the only value in the window, whatever the variance, negative ones
// included. Each variance is tried 50 times because a single draw could hit the middle by luck.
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
      // For middle 10 and range 5, draws must lie in 5 to 15, and those at most 2.5 away, 8 to 12,
      // count as near. More than 1000 of the 2000 draws have to be near.
      if (std::abs(x - c.middle) <= c.range / 2) ++nearMiddle;
    }
    // A uniform draw would put half of the results in the inner half of the window.
    EXPECT_GT(nearMiddle, draws / 2) << c.middle;
  }
}

TEST_F(UtilTest, DistributionRandomRefusesAWindowThatCanNeverBeHit) {
  // These would redraw forever; they give the middle value and an error line instead.
  EXPECT_EQ(Util::DistributionRandom(7, -1.0f, 1), 7);
  // Every ordered comparison with NaN is false, so no draw could ever be accepted as inside the
  // window.
  EXPECT_EQ(Util::DistributionRandom(7, std::numeric_limits<float>::quiet_NaN(), 1), 7);
  // The range is ordinary here; the variance of 10 is what gets refused, while 9 is accepted in
  // the test above.
  EXPECT_EQ(Util::DistributionRandom(7, 3.0f, 10), 7);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 3);
}

TEST_F(UtilTest, StringToEnumParsesExactValueNames) {
  smashroom::RegisterGameTypes();
  EXPECT_EQ(Util::StringToEnum<Define::MapColor>("Purple"), Define::MapColor::Purple);
  EXPECT_EQ(Util::StringToEnum<Define::MapColor>("Default"), Define::MapColor::Default);
  EXPECT_EQ(Util::StringToEnum<Define::Scene>("Game"), Define::Scene::Game);
  // Wrong case, a trailing space, an empty string and a numeral all throw; none falls back to a
  // default value or is read as an index.
  for (const char* bad : {"purple", "Blue ", "", "2"})
    EXPECT_THROW(Util::StringToEnum<Define::MapColor>(bad), engine::EngineError) << bad;
}

// Mixes a string, a list of numbers, a vector and a list of its own type, so a copy has to descend
// through nested records.
struct Loadout {
  std::string label;
  std::vector<int> counts;
  engine::Vec3 offset{0, 0, 0};
  std::vector<Loadout> spares;
};
struct Unlisted {
  int value = 0;
};

TEST_F(UtilTest, DeepCopyGivesAnIndependentGraph) {
  // The copy relies on this record, so it must be made before DeepCopy is called.
  engine::Registry::Instance()
      .Record<Loadout>("UtilTestLoadout")
      .Field("label", &Loadout::label)
      .Field("counts", &Loadout::counts)
      .Field("offset", &Loadout::offset)
      .Field("spares", &Loadout::spares);
  Loadout original{"main", {1, 2, 3}, {0.5f, -1, 2}, {Loadout{"spare", {9}, {1, 1, 1}, {}}}};
  Loadout copy = Util::DeepCopy(original);
  EXPECT_EQ(copy.label, "main");
  EXPECT_EQ(copy.counts, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(copy.offset, (engine::Vec3{0.5f, -1, 2}));
  ASSERT_EQ(copy.spares.size(), 1u);
  EXPECT_EQ(copy.spares[0].counts, (std::vector<int>{9}));
  // The copy is changed at both levels, the nested list and the outer one. The original keeping
  // {9} and 1 shows that no storage is shared.
  copy.spares[0].counts.push_back(4);
  copy.counts[0] = 100;
  EXPECT_EQ(original.spares[0].counts, (std::vector<int>{9}));
  EXPECT_EQ(original.counts[0], 1);
}

TEST_F(UtilTest, DeepCopyOfAnUnregisteredTypeRaises) {
  // Without a registry record the copy throws instead of returning a partly filled value.
  EXPECT_THROW(Util::DeepCopy(Unlisted{3}), engine::EngineError);
}

TEST_F(UtilTest, PlayVibrateFollowsTheVibrationSetting) {
  struct Case {
    std::optional<int> stored;
    bool pulses;
  };
  engine::Preferences& prefs = GamePreferences::Current();
  auto& haptics = eng.System<engine::Haptics>();
  // A missing entry means vibration is on. Once a value is stored, only exactly 1 is on: 2 and -1
  // are as silent as 0, so this is not a plain non-zero test.
  for (const Case& c : {Case{std::nullopt, true}, Case{1, true}, Case{0, false}, Case{2, false}, Case{-1, false}}) {
    // Clearing the preferences keeps one case's value from leaking into the next; clearing the
    // pulses below makes the size count this case alone.
    prefs.DeleteAll();
    if (c.stored) prefs.SetInt("IsOnVibrate", *c.stored);
    haptics.ClearPulses();
    Util::PlayVibrate(engine::HapticType::Success);
    // The 99 only labels a missing entry in the failure message; it is never stored.
    ASSERT_EQ(haptics.pulses().size(), c.pulses ? 1u : 0u) << (c.stored ? *c.stored : 99);
    if (c.pulses) {
      EXPECT_EQ(haptics.pulses()[0].type, engine::HapticType::Success);
    }
  }
}

TEST_F(UtilTest, PlayVibrateReadsTheStoreTheAppAttached) {
  auto path = std::filesystem::path(::testing::TempDir()) / "smashroom-util-vibrate.sqlite3";
  // A file left by an earlier run is deleted first, so the test starts from an empty store.
  std::filesystem::remove(path);
  engine::Preferences store(path.string());
  store.SetInt("IsOnVibrate", 0);
  eng.System<GamePreferences>().Attach(store);
  Util::PlayVibrate(engine::HapticType::Selection);
  // The 0 exists only in the attached store. A lookup elsewhere would find no entry, which counts
  // as on, and would pulse; silence proves the right store was read.
  EXPECT_TRUE(eng.System<engine::Haptics>().pulses().empty());
  EXPECT_EQ(&GamePreferences::Current(), &store);
}

// The whole name must match: a different case, an extra letter or a trailing space is enough to
// fail.
TEST(UtilRoomTest, IsRoomMatchesTheFourSurfaceNamesExactly) {
  for (const char* name : {"Wall", "HideWall", "Ground", "Door"}) EXPECT_TRUE(Util::IsRoom(name)) << name;
  for (const char* name : {"wall", "Walls", "", "Floor", "Door "}) EXPECT_FALSE(Util::IsRoom(name)) << name;
}

// The colour channels stay at 1 and only the alpha is 0, so raising the alpha alone fades in
// white, not black.
TEST(UtilAlphaTest, AlphaIsTransparentWhite) { EXPECT_EQ(Util::alpha, (engine::Color{1, 1, 1, 0})); }

}  // namespace
