/*
 * Drives the game manager through whole stage cycles on a small hub and checks its theme draws,
 * break counting, stored stage numbers, events and reuse of pooled objects. A test first adds
 * stage records, because GameStart builds from the table at once. IsBrokenObject then counts
 * breaks up to a threshold, where the stage clears and the stored number moves on, and GoNextStage
 * tears the stage down and builds the one now stored. The preferences carry the stage number
 * between those steps, so the order of calls decides which record is built.
 */
#include "game/GameManager.h"

#include <gtest/gtest.h>

#include <set>

#include "framework/GamePreferences.h"
#include "engine/Registry.h"
#include "framework/Managers.h"
#include "framework/Poolable.h"
#include "game/StageDataObject.h"
#include "tests/framework/HubFixture.h"

namespace {

using Define::MapColor;

/// A hub with the two stage parents, a room piece, a pooled prop and a stage table.
class GameManagerTest : public hubtest::HubFixture {
 protected:
  // Both parents must exist before a build, under exactly these spellings. The templates differ in
  // the "Room" tag: the placement test expects the tagged Wall under "Rooms" and the untagged
  // Crates under "HittedObejcts".
  GameManagerTest() {
    engine::CreateObject("HittedObejcts");
    engine::CreateObject("Rooms");
    AddTemplate("Wall", R"({"tag": "Room", "components": [{"type": "Poolable"}]})");
    AddTemplate("Crate", R"({"components": [{"type": "Poolable"}]})");
  }

  /// The stage table "StageDatasObject", made on first use.
  StageDataObject& Stages() {
    // Made lazily so that a test which adds no stage has no table at all, the case the
    // missing-data test relies on. The database owns the table; `stages` only points at it.
    if (!stages) {
      auto table = std::make_unique<StageDataObject>();
      table->SetName("StageDatasObject");
      stages = engine::Assets::Database().Add(std::move(table));
    }
    return *stages;
  }

  // Adds a record with one Wall and `props` Crates at x = 0, 1, 2 and so on. `maxCount` is
  // independent of `props`, and it is the number the clear threshold is worked out from.
  void AddStage(int number, int props, int maxCount) {
    std::vector<ObjectData> objects{{"Wall", {0, 1, 5}, {0, 0, 0}, {10, 3, 1}}};
    for (int i = 0; i < props; ++i) objects.push_back({"Crate", {float(i), 0, 0}, {0, 90, 0}, {1, 2, 1}});
    Stages().stageDatas.emplace_back(number, maxCount, engine::Vec3{0, 0, -3}, objects, std::vector<EnemyData>{});
  }
  GameManager& game() { return Managers::Game(); }
  engine::Preferences& prefs() { return GamePreferences::Current(); }

  StageDataObject* stages = nullptr;
};

TEST_F(GameManagerTest, ColourBagDrawsEachThemeOnceThenRefills) {
  GameManager& g = game();
  std::set<MapColor> firstBag;
  // Three draws fill a set of three only if no theme repeats, whatever order the bag gives them
  // in.
  for (int i = 0; i < 3; ++i) firstBag.insert(g.GetNextStageColor());
  EXPECT_EQ(firstBag, (std::set<MapColor>{MapColor::Blue, MapColor::Yellow, MapColor::Purple}));
  EXPECT_TRUE(g.nextColors.empty());
  g.GetNextStageColor();  // the fourth draw refills first
  // The refill puts three themes in and the fourth draw takes one out, which leaves two.
  EXPECT_EQ(g.nextColors.size(), 2u);
}

TEST_F(GameManagerTest, FirstBuildDrawsTwoThemesAndEachLaterBuildCarriesTheNextOne) {
  AddStage(0, 3, 3);
  game().GameStart();
  GameManager& g = game();
  EXPECT_NE(g.currentMapColor, MapColor::Default);
  EXPECT_NE(g.nextMapColor, MapColor::Default);
  EXPECT_NE(g.currentMapColor, g.nextMapColor);
  // The first build takes two of the bag's three themes, the current one and the next one.
  EXPECT_EQ(g.nextColors.size(), 1u);
  for (int build = 0; build < 4; ++build) {
    MapColor promised = g.nextMapColor;
    // -1 builds the stage stored in the preferences. Each build must use the theme announced by
    // the one before it; with GameStart's own build that makes the five log lines counted below.
    g.CreateMap(-1);
    EXPECT_EQ(g.currentMapColor, promised) << "build " << build;
  }
  EXPECT_EQ(log.Count("Complete Create <color="), 5);
}

TEST_F(GameManagerTest, ClearThresholdIsSixTenthsRoundedDownButAtLeastOneBreak) {
  // Six tenths of 7 is 4.2, so 4 breaks clear. One object gives 0.6, which rounds down to 0 and is
  // raised to 1, while a stage with no objects keeps 0.
  const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {2, 1}, {5, 3}, {7, 4}, {10, 6}, {12, 7}, {20, 12}};
  AddStage(0, 20, 0);  // enough crates for every count
  game().GameStart();
  for (auto [count, expected] : cases) {
    // The record is edited in place, so the build that follows must read the count from the table
    // again.
    stages->stageDatas[0].maxCount = count;
    game().CreateMap(0);
    EXPECT_EQ(game().objMaxCount, count);
    EXPECT_EQ(game().stageClearCount(), expected) << count << " objects";
  }
}

TEST_F(GameManagerTest, PlacesRoomPiecesAndPropsUnderTheirParentsWithTheirPose) {
  AddStage(0, 2, 2);
  game().GameStart();
  engine::GameObject* rooms = engine::FindObject("Rooms");
  engine::GameObject* hitted = engine::FindObject("HittedObejcts");
  ASSERT_EQ(rooms->transform()->childCount(), 1);
  ASSERT_EQ(hitted->transform()->childCount(), 2);
  // The second crate is used because its x is 1; the first sits at 0 and would pass even if its
  // position were never applied.
  engine::Transform* crate = hitted->transform()->GetChild(1);
  EXPECT_EQ(crate->gameObject()->name(), "Crate");
  EXPECT_NEAR(crate->position().x, 1, 1e-5);
  EXPECT_NEAR(crate->eulerAngles().y, 90, 1e-3);
  EXPECT_EQ(crate->localScale(), engine::Vec3(1, 2, 1));
  EXPECT_EQ(log.Count("Complete Create <color=" + std::string(engine::EnumName(game().currentMapColor)) +
                      ">Starge0</color>!!"),
            1);
}

TEST_F(GameManagerTest, StageNumbersAdvanceOnClearAndWrapAfterTheLastStage) {
  for (int n = 0; n < 3; ++n) AddStage(n, 1, 1);  // threshold 1: the first break clears
  game().GameStart();
  EXPECT_EQ(prefs().GetInt("StageNum", -7), 0);
  EXPECT_FALSE(prefs().HasKey("FakeStageNum"));
  EXPECT_EQ(game().fakeStageNum(), 0);  // nothing stored yet: the stage number shows

  game().IsBrokenObject();
  EXPECT_EQ(prefs().GetInt("StageNum", -1), 1);
  EXPECT_EQ(prefs().GetInt("FakeStageNum", -1), 1);

  // Each round builds the stored stage and clears it: stage 1 stores 2, then stage 2 stores 3, a
  // number that no record carries.
  for (int i = 0; i < 2; ++i) {
    game().GoNextStage();
    game().IsBrokenObject();
  }
  EXPECT_EQ(prefs().GetInt("StageNum", -1), 3);  // last + 1 until the next build wraps it
  game().GoNextStage();
  EXPECT_EQ(prefs().GetInt("StageNum", -1), 0);
  EXPECT_EQ(game().fakeStageNum(), 3);  // the shown number keeps counting
}

struct StoredStage {
  int stored;         // "StageNum" before the game starts
  const char* built;  // the build's log line
  int afterClear;     // "StageNum" once that stage is cleared
};

class StoredStageTest : public GameManagerTest, public ::testing::WithParamInterface<StoredStage> {};

// Records 0, 2 and 3: a stored number no record carries builds stage 0 after one error line and
// stays stored (a later table may carry it), and the clear moves on from what was played.
TEST_P(StoredStageTest, BuildsTheStoredStageOrStageZeroAndTheClearMovesOn) {
  const StoredStage& c = GetParam();
  for (int n : {0, 2, 3}) AddStage(n, 1, 1);
  prefs().SetInt("StageNum", c.stored);
  game().GameStart();
  EXPECT_EQ(log.Count(c.built), 1);
  // Counted after a single build. Of the stored numbers tried here, 0 and 2 have a record, while
  // 1, -1 and -5 do not and must log one line.
  EXPECT_EQ(log.Count("No stage record carries"), c.stored == 0 || c.stored >= 2 ? 0 : 1);
  EXPECT_EQ(prefs().GetInt("StageNum", -99), c.stored) << "the build keeps the stored number";
  game().CreateMap(-1);  // -1: the stored one, again
  EXPECT_EQ(prefs().GetInt("StageNum", -99), c.stored);
  game().IsBrokenObject();
  EXPECT_EQ(prefs().GetInt("StageNum", -99), c.afterClear);
}

// In these rows the clear stores one more than the stored number, with negatives taken as 0: -5
// gives 1, and 1 gives 2. Counting on from the substituted stage 0 would store 1 again, and the
// game would never get past the gap.
INSTANTIATE_TEST_SUITE_P(
    Stored, StoredStageTest,
    ::testing::Values(StoredStage{0, "Starge0</color>!!", 1}, StoredStage{2, "Starge2</color>!!", 3},
                      StoredStage{1, "Starge0</color>!!", 2},  // a gap in the table
                      StoredStage{-1, "Starge0</color>!!", 1}, StoredStage{-5, "Starge0</color>!!", 1}),
    [](const ::testing::TestParamInfo<StoredStage>& info) {
      // GoogleTest names may hold only letters, digits and underscores, so -5 becomes "Minus5".
      return (info.param.stored < 0 ? "Minus" + std::to_string(-info.param.stored) : std::to_string(info.param.stored));
    });

TEST_F(GameManagerTest, BrokenRatioIsRaisedBeforeTheClearItTriggers) {
  AddStage(0, 10, 10);
  game().GameStart();
  std::vector<std::pair<float, int>> seen;  // ratio, stored stage number when raised
  int token = 0;
  // The callback samples the stored number at the moment the ratio goes out. With 10 objects the
  // threshold is 6, so the sixth call must still see 0 and the seventh sees 1.
  game().brokenEvent.Add(&token, [&](float ratio) { seen.emplace_back(ratio, prefs().GetInt("StageNum", 0)); });
  for (int i = 0; i < 7; ++i) game().IsBrokenObject();
  ASSERT_EQ(seen.size(), 7u);
  EXPECT_FLOAT_EQ(seen[2].first, 0.3f);
  EXPECT_EQ(seen[5], std::make_pair(0.6f, 0));  // the sixth break clears, after its ratio went out
  EXPECT_EQ(seen[6].second, 1);
  EXPECT_FLOAT_EQ(seen[6].first, 0.7f);
  EXPECT_EQ(prefs().GetInt("FakeStageNum", -1), 1);  // cleared once only
}

TEST_F(GameManagerTest, NextStageReturnsPooledObjectsAndResetsCountersBeforeBuilding) {
  AddStage(0, 5, 5);
  AddStage(1, 2, 2);
  game().GameStart();
  // Stage 0 counts 5 objects and clears at 3, so it is already cleared before the listeners below
  // are added. The one clear they count therefore comes from GoNextStage itself.
  for (int i = 0; i < 3; ++i) game().IsBrokenObject();
  int countAtDestroy = -1, clears = 0, token = 0;
  // The start value -1 would reveal an event that was never raised; 0 shows that the counter is
  // reset before listeners hear of the teardown.
  game().stageDestroyEvent.Add(&token, [&] { countAtDestroy = game().ojbBrokenCount; });
  game().stageClearEvent.Add(&token, [&] { ++clears; });
  game().GoNextStage();
  EXPECT_EQ(clears, 1);
  EXPECT_EQ(countAtDestroy, 0);
  EXPECT_FALSE(game().stageDestroyEvent.hasSubscribers());
  EXPECT_FALSE(game().isStageStart());
  EXPECT_EQ(game().stageClearCount(), 1);  // stage 1's, not stage 0's 3
  // Stage 1's two crates came back from the pool of stage 0's five.
  EXPECT_EQ(engine::FindObject("HittedObejcts")->GetComponentsInChildren<Poolable>().size(), 2u);
  EXPECT_EQ(log.Count("Starge1"), 1);
}

TEST_F(GameManagerTest, ClearEmptiesTheFourStageEventsAndTheCounters) {
  GameManager& g = game();
  int token = 0;
  for (auto* e : {&g.stageSequenceEvent, &g.stageStartEvent, &g.stageClearEvent, &g.stageOverEvent,
                  &g.stageDestroyEvent, &g.mapCreatFinishEvent})
    e->Add(&token, [] {});
  g.brokenEvent.Add(&token, [](float) {});
  g.ojbBrokenCount = 4;
  // Clear drops the listeners of the sequence, start, clear and broken events only. Those of the
  // over, destroy and map-finished events must survive it.
  g.Clear();
  EXPECT_EQ(g.ojbBrokenCount, 0);
  EXPECT_FALSE(g.stageSequenceEvent.hasSubscribers());
  EXPECT_FALSE(g.stageStartEvent.hasSubscribers());
  EXPECT_FALSE(g.stageClearEvent.hasSubscribers());
  EXPECT_FALSE(g.brokenEvent.hasSubscribers());
  EXPECT_TRUE(g.stageOverEvent.hasSubscribers());
  EXPECT_TRUE(g.stageDestroyEvent.hasSubscribers());
  EXPECT_TRUE(g.mapCreatFinishEvent.hasSubscribers());
}

TEST_F(GameManagerTest, MissingStageDataIsReportedAndNothingIsBuilt) {
  game().GameStart();
  EXPECT_EQ(log.Count("********** Can't find stage datas **********"), 1);
  EXPECT_EQ(engine::FindObject("HittedObejcts")->transform()->childCount(), 0);
}

}  // namespace
