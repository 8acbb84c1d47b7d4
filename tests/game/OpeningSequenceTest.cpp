/*
 * Follows a stage from its build to the start of play. GameStart places a pooled opening at the
 * player's spot, ShowOpening plays its clip and rouses its enemy, and the clip's last event hands
 * over to the camera's zoom-out, after which the stage counts as started. Templates, clips and
 * stage records are made in memory and must be added before GameStart, since the build uses them
 * at once. Frames advance only when a test asks, so delays are checked as exact frame counts.
 * Further cases remove parts of the opening, or reuse it for a second stage, and expect play to
 * start or the instance to be restored.
 */
#include "game/OpeningSequence.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/AnimationLibrary.h"
#include "engine/Animator.h"
#include "engine/ClipAnimation.h"
#include "engine/Engine.h"
#include "engine/Rigidbody.h"
#include "framework/Managers.h"
#include "game/GameManager.h"
#include "game/StageDataObject.h"
#include "tests/player/CameraRigFixture.h"
#include "world/BrokenObject.h"
#include "world/Enemy.h"

namespace {

/// A camera rig, the two stage parents, one pooled prop, a pooled enemy and a pooled opening
/// "OpeningSequence1" holding an enemy, with a half-second clip that calls the balloon at
/// 0.2 s and the stage start at its end.
class OpeningSequenceTest : public camtest::CameraRigFixture {
 protected:
  OpeningSequenceTest() {
    engine::CreateObject("HittedObejcts");
    engine::CreateObject("Rooms");
    auto& anims = engine::AnimationLibrary::Current();
    anims.AddFromJson("TestEnemy", R"({"defaultState": "Default", "states": [
      {"name": "Default"}, {"name": "Sit"}, {"name": "Yelling"}, {"name": "Hitted"}]})");
    anims.AddFromJson("TestOpening", R"({"length": 0.5, "events": [
      {"time": 0.2, "function": "ShowPlayerBalloon"}, {"time": 0.5, "function": "OpeningEnd"}]})");
    AddTemplate("Crate", R"({"components": [{"type": "Poolable"}]})");
    // The Animator sits on the child "Figure" and not beside the Enemy, so the Enemy has to find
    // it below itself.
    AddTemplate("TestEnemy", R"({"components": [{"type": "Poolable"}, {"type": "Enemy"},
      {"type": "Rigidbody", "fields": {"isKinematic": true}},
      {"type": "CapsuleCollider", "fields": {"center": [0, 0.8, 0], "radius": 0.3, "height": 1.6}}],
      "children": [{"name": "Figure", "components": [{"type": "Animator", "fields": {"controller": "TestEnemy"}}]}]})");
    AddTemplate("NotAnEnemy", R"({"components": [{"type": "Poolable"}]})");
  }
  void SetUp() override { rig = MakeRig(); }

  // Adds the template "OpeningSequence1", with `children` pasted in as raw JSON. "Marker" comes
  // first so that taking the first child as the enemy would fail. The clip does not play by itself
  // and so waits for ShowOpening, and `targetCount` adds 3 to the stage's object count.
  void AddOpening(const std::string& children = R"([{"name": "Marker"},
      {"template": "TestEnemy", "position": [0, 0, 2], "rotation": [0, 180, 0]},
      {"name": "Pot", "position": [1, 0, 1], "components": [{"type": "BrokenObject", "fields": {"maxHp": 1}},
        {"type": "Rigidbody", "fields": {"isKinematic": true}}, {"type": "BoxCollider"}]}])",
                  const std::string& clip = "TestOpening") {
    AddTemplate("OpeningSequence1", R"({"components": [{"type": "Poolable"},
      {"type": "OpeningSequence", "fields": {"targetCount": 3}},
      {"type": "Animation", "fields": {"clip": ")" + clip + R"(", "playAutomatically": false}}],
      "children": )" + children + "}");
  }
  void AddStage(int number, std::vector<EnemyData> enemies = {}) {
    if (!stages) {
      auto table = std::make_unique<StageDataObject>();
      table->SetName("StageDatasObject");
      stages = engine::Assets::Database().Add(std::move(table));
    }
    std::vector<ObjectData> objects{{"Crate", {3, 0, 3}, {0, 0, 0}, {1, 1, 1}}, {"Crate", {-3, 0, 3}, {0, 0, 0}, {1, 1, 1}}};
    // The count covers the two crates and the stage's enemies; the build adds the opening's
    // targets on top. The player's height of 0.4 lets a test see that the opening is put on the
    // ground instead.
    stages->stageDatas.emplace_back(number, 2 + static_cast<int>(enemies.size()), engine::Vec3{1.5f, 0.4f, -3},
                                    objects, enemies);
  }
  GameManager& game() { return Managers::Game(); }
  OpeningSequence* opening() { return game().currentOpeningSequence.Get(); }
  /// Frames until `done` holds (at most `limit`); the frame number it held at.
  uint64_t RunUntil(const std::function<bool()>& done, int limit = 600) {
    // The condition is tested before each frame, so one that already holds costs no frame.
    // Reaching the limit also returns normally, so callers must check the outcome themselves.
    for (int i = 0; i < limit && !done(); ++i) Frames(1);
    return eng.time().frameCount;
  }

  CameraController* rig = nullptr;
  StageDataObject* stages = nullptr;
};

TEST_F(OpeningSequenceTest, TheBuildPlacesTheOpeningAtThePlayersSpotAndCountsItsTargets) {
  AddOpening();
  AddStage(0);
  game().GameStart();
  ASSERT_NE(opening(), nullptr);
  engine::Transform* t = opening()->transform();
  EXPECT_EQ(t->parent(), nullptr) << "detached to the scene root";
  EXPECT_EQ(t->position(), engine::Vec3(1.5f, 0, -3)) << "the player's x and z, on the ground";
  EXPECT_EQ(game().objMaxCount, 5) << "two props and the opening's three";
  // Six tenths of 5 is exactly 3, so the opening's targets count toward the clear just as the
  // props do.
  EXPECT_EQ(game().stageClearCount(), 3);
  ASSERT_NE(opening()->enemy.Get(), nullptr) << "the direct child with an Enemy, not the first child";
  EXPECT_TRUE(opening()->enemy->rigid->isKinematic()) << "readied by the end of the build";
  EXPECT_EQ(rig->currentVirtualCamera.Get(), rig->openingCam.Get());
  EXPECT_FALSE(game().mapCreatFinishEvent.hasSubscribers());
}

TEST_F(OpeningSequenceTest, StageEnemiesTakeTheirRecordsStartStateOrDefault) {
  AddOpening();
  AddStage(0, {{"TestEnemy", {2, 0, 1}, {0, 90, 0}, {1, 1, 1}, "Sit"},
               {"TestEnemy", {-2, 0, 1}, {0, 0, 0}, {1, 1, 1}, ""},
               {"NotAnEnemy", {0, 0, 4}, {0, 0, 0}, {1, 1, 1}, "Sit"}});
  game().GameStart();
  Frames(1);
  std::vector<Enemy*> placed;
  // Looks at direct children only. The opening's own enemy is not among them, because the opening
  // stands at the scene root, so two enemies are expected from the three records.
  for (engine::Transform* c : engine::FindObject("HittedObejcts")->transform()->children())
    if (Enemy* e = c->gameObject()->GetComponent<Enemy>()) placed.push_back(e);
  ASSERT_EQ(placed.size(), 2u);
  EXPECT_EQ(placed[0]->anim->currentState(), "Sit");
  EXPECT_NEAR(placed[0]->transform()->eulerAngles().y, 90, 1e-3);
  EXPECT_TRUE(placed[0]->rigid->isKinematic());
  EXPECT_EQ(placed[1]->anim->currentState(), "Default") << "a record without an animation name";
  EXPECT_EQ(log.Count("Stage enemy 'NotAnEnemy': the template has no Enemy component"), 1);
}

TEST_F(OpeningSequenceTest, TheOpeningPlaysThenItsClipStartsTheStageThroughTheZoomOut) {
  AddOpening();
  AddStage(0);
  game().GameStart();
  std::vector<std::string> order;
  int token = 0;
  game().stageSequenceEvent.Add(&token, [&] {
    order.push_back("sequence");
    // Checked inside the callback because the shake belongs to this moment; a later look could
    // find another value.
    EXPECT_EQ(rig->playerCam->amplitudeGain, 2) << "the zoom-out's start shakes the camera";
  });
  game().stageStartEvent.Add(&token, [&] {
    order.push_back("start");
    // Listeners of the start event therefore cannot use isStageStart to learn that play has begun.
    EXPECT_FALSE(game().isStageStart()) << "raised before the flag is set";
  });

  game().ShowOpening();
  const uint64_t played = eng.time().frameCount;
  EXPECT_TRUE(opening()->gameObject()->GetComponent<engine::ClipAnimation>()->isPlaying());
  Frames(1);
  EXPECT_EQ(opening()->enemy->anim->currentState(), "Yelling");
  // One frame has passed since the clip began. A replay would push its end from frame 30 to 31 and
  // log a second line, and both are checked below.
  game().ShowOpening();  // a second tap replays nothing
  const uint64_t zooming = RunUntil([&] { return rig->currentVirtualCamera.Get() == rig->playerCam.Get(); });
  EXPECT_EQ(zooming - played, 30u) << "the clip's end at 0.5 s starts the stage";
  const uint64_t started = RunUntil([&] { return game().isStageStart(); });
  // 1.6 s in all, at 60 frames a second, makes 96 frames.
  EXPECT_EQ(started - zooming, 96u) << "1.1 s of delay and 0.5 s of zoom";
  EXPECT_EQ(order, (std::vector<std::string>{"sequence", "start"}));
  EXPECT_EQ(log.Count("Opening OpeningSequence1 plays"), 1);
  EXPECT_EQ(log.Count("Stage0: the camera zooms out"), 1);
  EXPECT_EQ(log.Count("Stage0 in play"), 1);

  game().StageStart();  // a stray second start in the same stage does nothing
  // Longer than the 96 frames a zoom-out takes, so a wrongly repeated start would have raised its
  // events by now.
  Frames(120);
  EXPECT_EQ(order.size(), 2u);
}

// One way for an opening to be incomplete. `maxCount` is the expected object count: 5 while the
// template exists, since its 3 targets count even without an enemy or a clip, and 2 when only the
// props are left.
struct Degraded {
  const char* what;
  std::optional<std::string> children;  // none: no opening template at all
  const char* clip;
  int maxCount;
};

class DegradedOpeningTest : public OpeningSequenceTest, public ::testing::WithParamInterface<Degraded> {};

TEST_P(DegradedOpeningTest, TheStageStillStarts) {
  const Degraded& c = GetParam();
  if (c.children)
    AddOpening(*c.children, c.clip);
  AddStage(0);
  game().GameStart();
  EXPECT_EQ(game().objMaxCount, c.maxCount);
  game().ShowOpening();
  // Gives up after 600 frames without failing, so the next line is the real check. With no clip to
  // call the start, the stage must get there another way.
  RunUntil([&] { return game().isStageStart(); });
  EXPECT_TRUE(game().isStageStart());
  EXPECT_EQ(log.Count(engine::LogLevel::Error), c.children ? 0 : 1) << "only the missing template's line";
}

INSTANTIATE_TEST_SUITE_P(
    Openings, DegradedOpeningTest,
    ::testing::Values(Degraded{"WithoutAnEnemy", R"([{"name": "Marker"}])", "TestOpening", 5},
                      Degraded{"WithoutItsClip", "[]", "Nowhere", 5},
                      Degraded{"Missing", std::nullopt, "", 2}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(OpeningSequenceTest, AReusedOpeningHasItsBreakablesWholeAndItsEnemyBackInPlace) {
  AddOpening();
  // Two stages but a single opening template, so the second build has to take back the instance
  // the first one used.
  AddStage(0);
  AddStage(1);
  game().GameStart();
  OpeningSequence* first = opening();
  Enemy* boss = first->enemy.Get();
  boss->Hitted();
  auto* pot = first->transform()->Find("Pot")->gameObject()->GetComponent<BrokenObject>();
  pot->currentHp = 0;
  pot->BreakObject();
  // Gives physics time to move both bodies. The asserts that follow prove the enemy and the pot
  // really left their places; otherwise the checks after the reuse would pass without anything
  // being restored.
  Frames(30);
  ASSERT_GT(boss->transform()->localPosition().y, 0.3f) << "knocked into the air";
  ASSERT_TRUE(pot->isBroken);
  ASSERT_NE(pot->transform()->localPosition(), engine::Vec3(1, 0, 1)) << "flung away";

  game().GoNextStage();
  ASSERT_EQ(opening(), first) << "the same instance, back from the pool";
  EXPECT_EQ(opening()->enemy.Get(), boss);
  EXPECT_FALSE(boss->die);
  EXPECT_TRUE(boss->rigid->isKinematic());
  // The values from the template, in local space, so they hold wherever the opening itself is
  // placed.
  EXPECT_EQ(boss->transform()->localPosition(), engine::Vec3(0, 0, 2));
  EXPECT_NEAR(boss->transform()->localEulerAngles().y, 180, 1e-3);
  EXPECT_FALSE(pot->isBroken) << "its breakable is whole again";
  EXPECT_EQ(pot->currentHp, 1);
  EXPECT_EQ(pot->transform()->localPosition(), engine::Vec3(1, 0, 1));
  // Two props and three targets again: the count starts afresh with each build and does not grow
  // to 10.
  EXPECT_EQ(game().objMaxCount, 5);
}

TEST_F(OpeningSequenceTest, TheBalloonNumberIsTheDigitsAfterTheOpeningsName) {
  // The name must begin with "OpeningSequence" and at least one digit must follow. All the digits
  // count, so 12 is not cut to 1, and anything else gives no number.
  const std::pair<const char*, std::optional<int>> cases[] = {
      {"OpeningSequence1", 1}, {"OpeningSequence12", 12}, {"OpeningSequence", std::nullopt},
      {"OpeningSequenceX", std::nullopt}, {"Opening1", std::nullopt}, {"", std::nullopt}};
  for (auto [name, number] : cases) EXPECT_EQ(GameManager::BalloonNumber(name), number) << name;

  AddOpening();
  AddStage(0);
  game().GameStart();
  // Renamed after the build, which needed the numbered name to find the template. The clip's
  // balloon event then meets a name without digits and must only log it.
  opening()->gameObject()->SetName("OpeningSequence");
  game().ShowOpening();
  RunUntil([&] { return game().isStageStart(); });
  EXPECT_EQ(log.Count("names no balloon number"), 1);
  EXPECT_TRUE(game().isStageStart()) << "the stage still starts";
}

}  // namespace
