/*
 * Checks the stage table's lookups and its change-or-append write on tables built in memory.
 * Records are found by their stage number, so the tables use numbers that differ from list
 * positions.
 */
#include "game/StageDataObject.h"

#include <gtest/gtest.h>

#include "engine/Log.h"

namespace {

// Gives each record a maxCount of ten times its number, so a later change to that count shows.
void Fill(StageDataObject& t, std::initializer_list<int> numbers) {
  for (int n : numbers) t.stageDatas.emplace_back(n, n * 10, engine::Vec3{}, std::vector<ObjectData>{},
                                                  std::vector<EnemyData>{});
}

TEST(StageDataObjectTest, LookupsFollowListOrderNotPosition) {
  StageDataObject empty;
  EXPECT_EQ(empty.GetLastStgaeNum(), 0);
  EXPECT_EQ(empty.GetStage(0), nullptr);

  StageDataObject t;
  Fill(t, {0, 2, 1});
  // The largest number wins, not the last record's 1; stage 1 is then found at index 2.
  EXPECT_EQ(t.GetLastStgaeNum(), 2);
  EXPECT_EQ(t.GetStage(1), &t.stageDatas[2]);
  StageDataObject negative, dup;
  Fill(negative, {-3, -1});
  // With only negative numbers the result stays at 0, as for an empty table.
  EXPECT_EQ(negative.GetLastStgaeNum(), 0);
  Fill(dup, {4, 4});
  // Of two records with the same number, the earlier one is returned.
  EXPECT_EQ(dup.GetStage(4), &dup.stageDatas[0]);
}

TEST(StageDataObjectTest, SetStageChangesInPlaceOrAppends) {
  engine::LogCapture log;
  StageDataObject t;
  Fill(t, {0, 1});
  // Stage 1 exists, so its maxCount goes from 10 to 7 and the size stays 2.
  t.SetStage(1, 7, {1, 0, 1}, {2, 0, 2}, {ObjectData("Crate", {}, {}, {1, 1, 1})}, {});
  ASSERT_EQ(t.stageDatas.size(), 2u);
  EXPECT_EQ(t.stageDatas[1].maxCount, 7);
  EXPECT_EQ(t.stageDatas[1].objects.size(), 1u);
  EXPECT_EQ(log.Count("Success <color=green>[change]</color> stage1 data!!"), 1);

  t.SetStage(5, 3, {}, {4, 0, 4}, {}, {EnemyData("Mouse", {}, {}, {1, 1, 1}, "Yelling")});
  ASSERT_EQ(t.stageDatas.size(), 3u);
  EXPECT_EQ(t.stageDatas[2].stageNum, 5);
  EXPECT_EQ(t.stageDatas[2].exitPos, engine::Vec3(4, 0, 4));
  EXPECT_EQ(t.stageDatas[2].enemies[0].animName, "Yelling");
  EXPECT_EQ(log.Count("Success save <color=green>[new]</color> stage5 data!!"), 1);
}

}  // namespace
