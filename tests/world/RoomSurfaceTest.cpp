/*
 * Checks how the floor, wall and top of a room get their theme materials, how the top fades, and
 * how fade materials and effects are handed out again. The resource manager holds the loaded
 * materials in a fixed order, and each surface picks its own during Init from the game manager's
 * current theme. The theme must therefore be set before Init, and a later change shows only after
 * another Init. The top fades a copy of its material, because the theme's material is shared.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/MeshFilter.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/Registry.h"
#include "engine/Tweens.h"
#include "tests/world/WorldFixture.h"
#include "world/Floor.h"
#include "world/Top.h"
#include "world/Wall.h"

namespace {

using Define::MapColor;

class RoomSurfaceTest : public worldtest::WorldFixture {
 protected:
  // Builds a bare piece without a surface component, so each test chooses which one to add and
  // when to call Init.
  engine::GameObject* Piece(const char* name) {
    engine::GameObject* go = engine::CreateObject(name);
    go->AddComponent<engine::MeshFilter>();
    go->AddComponent<engine::MeshRenderer>();
    return go;
  }
  // Reads the top's own material copy, so the tests call Init on the top first.
  static float Alpha(Top* top) { return top->mat->color().a; }
  ResourceManager& res() { return Managers::Resource(); }
};

TEST_F(RoomSurfaceTest, TwelveThemeMaterialsLoadOnceInOrder) {
  // Each theme fills four slots in the order props, floor, wall, top, so a slot is theme * 4 +
  // surface. The yellow wall, for example, is 1 * 4 + 2 = 6.
  const char* expected[] = {"Probs_Blue",   "Map_Blue_Floor",   "Map_Blue_Wall",   "Map_Blue_Top",
                            "Probs_Yellow", "Map_Yellow_Floor", "Map_Yellow_Wall", "Map_Yellow_Top",
                            "Probs_Purple", "Map_Purple_Floor", "Map_Purple_Wall", "Map_Purple_Top"};
  ASSERT_EQ(res().colorMaterials.size(), 12u);
  for (std::size_t i = 0; i < 12; ++i) {
    EXPECT_EQ(res().colorMaterials[i].first, expected[i]);
    EXPECT_EQ(res().colorMaterials[i].second.Get(), Material(expected[i]));
  }
  // A second call must neither append duplicates nor shift the slots.
  res().SetRoomMaterials();
  EXPECT_EQ(res().colorMaterials.size(), 12u);
}

TEST_F(RoomSurfaceTest, SurfacesTakeTheThemeCurrentAtTheirInit) {
  engine::GameObject* floor = Piece("Ground");
  engine::GameObject* wall = Piece("Wall");
  engine::GameObject* top = Piece("Top");
  // The second round gets the same components back from GetOrAddComponent, so it checks that Init
  // repaints a piece already painted in another theme.
  for (MapColor theme : {MapColor::Purple, MapColor::Yellow}) {
    Managers::Game().currentMapColor = theme;
    floor->GetOrAddComponent<Floor>()->Init();
    wall->GetOrAddComponent<Wall>()->Init();
    top->GetOrAddComponent<Top>()->Init();
    const std::string n(engine::EnumName(theme));
    EXPECT_EQ(floor->GetComponent<engine::MeshRenderer>()->sharedMaterial(), Material("Map_" + n + "_Floor"));
    EXPECT_EQ(wall->GetComponent<engine::MeshRenderer>()->sharedMaterial(), Material("Map_" + n + "_Wall"));
    // The top fades its own copy, never the theme's shared material.
    auto* topRender = top->GetComponent<engine::MeshRenderer>();
    EXPECT_TRUE(topRender->HasOwnMaterial(0));
    EXPECT_EQ(topRender->sourceMaterials()[0].Get(), Material("Map_" + n + "_Top"));
  }
}

TEST_F(RoomSurfaceTest, TopFadesOnlyOnAChangeAndTurnsBackFromWhereItIs) {
  Top* top = Piece("Top")->AddComponent<Top>();
  top->Init();
  top->SetHide(true);
  // Six frames leave the fade unfinished, which the repeated request and the turn back both need.
  Frames(6);
  top->SetHide(true);  // no second fade: it goes on from where it is
  EXPECT_EQ(engine::Tweens::ActiveCount(), 1);
  const float reached = Alpha(top);
  EXPECT_LT(reached, 1);
  top->SetHide(false);
  // One frame after turning back, alpha is above the value reached but still below 1, which rules
  // out a jump to fully visible.
  Frames(1);
  EXPECT_GT(Alpha(top), reached);
  EXPECT_LT(Alpha(top), 1);
  Frames(30);
  EXPECT_FLOAT_EQ(Alpha(top), 1);
  EXPECT_FLOAT_EQ(Material("Map_Blue_Top")->color().a, 1) << "the shared theme material is never faded";

  // Hidden when its stage ends, the pooled top comes back visible and fades again on request.
  top->SetHide(true);
  Frames(10);
  top->Init();
  EXPECT_FALSE(top->isHide);
  // Forty frames would give a fade left over from before Init time to show up as a lower alpha.
  Frames(40);
  EXPECT_FLOAT_EQ(Alpha(top), 1);
  top->SetHide(true);
  Frames(31);
  EXPECT_FLOAT_EQ(Alpha(top), 0);
}

TEST_F(RoomSurfaceTest, FadeMaterialsQueueFirstInFirstOut) {
  // With nothing queued, the pull falls back to the stock material; the last pull below checks the
  // same once both pushed ones are gone.
  EXPECT_EQ(res().PullFadeMaterial(), Material("FadeMaterial"));
  engine::Material* a = AddMaterial("FadeA", "Fade");
  engine::Material* b = AddMaterial("FadeB", "Fade");
  res().PushMateiral(a);
  res().PushMateiral(b);
  EXPECT_EQ(res().PullFadeMaterial(), a);
  EXPECT_EQ(res().PullFadeMaterial(), b);
  EXPECT_EQ(res().PullFadeMaterial(), Material("FadeMaterial"));
}

TEST_F(RoomSurfaceTest, AMissingThemeMaterialIsReportedOnceAndLeavesThePieceAlone) {
  RemoveFromStorage("Map_Purple_Top");
  // A new manager is needed because the shared one already loaded its materials. The missing one
  // keeps an empty slot, so the count stays at 12 and the slots of the others do not move.
  auto fresh = std::make_unique<ResourceManager>();  // a run whose storage lacks one theme material
  fresh->storage = storage;
  fresh->SetRoomMaterials();
  EXPECT_EQ(log.Count("Can't find Map_Purple_Top"), 1);
  EXPECT_EQ(fresh->colorMaterials.size(), 12u);
  EXPECT_EQ(fresh->colorMaterials.back().second.Get(), nullptr);

  // Purple is the third theme and floor its second slot, which gives 2 * 4 + 1 = 9.
  res().colorMaterials[9].second = {};  // the hub's Map_Purple_Floor, as if it had been missing
  Managers::Game().currentMapColor = MapColor::Purple;
  engine::GameObject* floor = Piece("Ground");
  auto* render = floor->GetComponent<engine::MeshRenderer>();
  // Serves as a marker: the floor must keep this material when its theme slot is empty, not lose
  // it to a null one.
  render->SetSharedMaterial(Material("BrokenMaterial"));
  floor->AddComponent<Floor>()->Init();
  EXPECT_EQ(render->sharedMaterial(), Material("BrokenMaterial"));
}

TEST_F(RoomSurfaceTest, APooledEffectGoesBackWhenItsParticlesStopAndBurstsTheSameEachTime) {
  int counts[3] = {};
  engine::GameObject* first = nullptr;
  for (int& count : counts) {
    engine::GameObject* fx = res().Instantiate("Hit_Effect");
    if (!first) first = fx;
    EXPECT_EQ(fx, first) << "the pool hands out the same copy again";
    fx->GetComponent<engine::ParticleSystem>()->Play();
    // The count is read after one frame, while the burst is alive; the thirty frames that follow
    // let it end and the copy return to its pool root.
    Frames(1);
    count = fx->GetComponent<engine::ParticleSystem>()->particleCount();
    Frames(30);
    EXPECT_FALSE(fx->activeSelf());
    EXPECT_EQ(fx->transform()->parent()->gameObject()->name(), "Hit_Effect_Root");
  }
  EXPECT_EQ(counts[0], 8);
  EXPECT_EQ(counts[2], counts[0]);
}

}  // namespace
