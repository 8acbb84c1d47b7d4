/*
 * Runs whole stages through the game manager: building them from a table, smashing the stools and
 * moving on to the next stage. The constructor prepares the parents, templates and table that
 * GameStart and GoNextStage read, so it has to finish before either is called. Both stages use the
 * same pooled templates, which lets the second test check that stools broken in one stage come
 * back whole in the next. Results are read from the breakables and from the materials their
 * renderers show.
 */
#include <gtest/gtest.h>

#include "engine/MeshRenderer.h"
#include "engine/Registry.h"
#include "game/StageDataObject.h"
#include "tests/world/WorldFixture.h"
#include "world/BrokenObject.h"
#include "world/BrokenParts.h"
#include "world/Top.h"

namespace {

// A two-piece pooled stool; a themed floor, wall and top; the stage parents and a table of
// two stages placing them.
class StageSmashTest : public worldtest::WorldFixture {
 protected:
  StageSmashTest() {
    // The built pieces end up under these two objects: breakables under the first, room surfaces
    // under the second. The tests look them up there by path.
    engine::CreateObject("HittedObejcts");
    engine::CreateObject("Rooms");
    AddMaterial("Mat_Wood");
    // Two hit points mean that each stool needs two hits. The seat takes on the theme's props
    // material while the leg keeps Mat_Wood, so one stool covers both cases.
    AddTemplate("Stool", R"({"components": [{"type": "Poolable"}, {"type": "Rigidbody", "fields": {"mass": 2}},
      {"type": "BoxCollider", "fields": {"size": [0.6, 0.6, 0.6], "center": [0, 0.3, 0]}},
      {"type": "BrokenObject", "fields": {"maxHp": 2, "colorChange": true}}],
      "children": [
        {"name": "#Seat", "position": [0, 0.5, 0], "scale": [0.6, 0.1, 0.6],
         "components": [{"type": "MeshFilter", "fields": {"mesh": "Cube"}}, {"type": "MeshRenderer", "fields": {"materials": ["Mat_Wood"]}}]},
        {"name": "Leg", "position": [0, 0.22, 0], "scale": [0.1, 0.44, 0.1],
         "components": [{"type": "MeshFilter", "fields": {"mesh": "Cube"}}, {"type": "MeshRenderer", "fields": {"materials": ["Mat_Wood"]}}]}]})");
    // One JSON pattern serves all three surfaces. Ground carries the Floor component, while Wall
    // and Top carry components of their own name; Top gets its own layer and the other two share
    // Map.
    for (const char* surface : {"Ground", "Wall", "Top"}) {
      const std::string type = std::string(surface) == "Ground" ? "Floor" : surface;
      const std::string layer = type == "Top" ? "Top" : "Map";
      AddTemplate(surface, R"({"tag": "Room", "layer": ")" + layer + R"(", "components": [{"type": "Poolable"},
        {"type": "MeshFilter", "fields": {"mesh": "Cube"}}, {"type": "MeshRenderer"}, {"type": "BoxCollider"},
        {"type": ")" + type + R"("}]})");
    }
    auto table = std::make_unique<StageDataObject>();
    table->SetName("StageDatasObject");
    // The database owns the table after the move, so the returned pointer is used to fill it.
    StageDataObject* stages = engine::Assets::Database().Add(std::move(table));
    // The ground is 1 high and centred at -0.5, which puts its surface at y = 0, where the stools
    // stand.
    std::vector<ObjectData> objects{{"Ground", {0, -0.5f, 0}, {0, 0, 0}, {10, 1, 10}},
                                    {"Wall", {0, 1.5f, 5}, {0, 0, 0}, {10, 3, 0.3f}},
                                    {"Top", {0, 3.1f, 5}, {0, 0, 0}, {10, 0.2f, 0.6f}},
                                    {"Stool", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
                                    {"Stool", {2, 0, 0}, {0, 0, 0}, {1, 1, 1}}};
    // Both stages place the same objects, so any difference after the change comes from the
    // restore and the theme, not from the layout.
    for (int n : {0, 1}) stages->stageDatas.emplace_back(n, 2, engine::Vec3{0, 0, -3}, objects, std::vector<EnemyData>{});
  }
  std::vector<BrokenObject*> Breakables() { return eng.world().FindObjectsOfType<BrokenObject>(); }
  static engine::Material* Shown(engine::GameObject* go) {
    return go->GetComponent<engine::MeshRenderer>()->sharedMaterial();
  }
  // Without a path this looks at the component's own object, otherwise at the child found under
  // that path.
  static engine::Material* Shown(engine::Component* c, const char* path = nullptr) {
    return Shown((path ? c->transform()->Find(path) : c->transform())->gameObject());
  }
};

TEST_F(StageSmashTest, TheBuildArmsBreakablesAndPaintsTheRoomInItsTheme) {
  Managers::Game().GameStart();
  GameManager& g = Managers::Game();
  // The theme is read back from the game, not assumed, so the material names below follow
  // whichever one the build chose.
  const std::string theme(engine::EnumName(g.currentMapColor));
  ASSERT_EQ(Breakables().size(), 2u);
  for (BrokenObject* b : Breakables()) {
    EXPECT_EQ(b->currentHp, 2);
    EXPECT_FALSE(b->rigid->isKinematic());
    EXPECT_EQ(b->transform()->parent()->gameObject()->name(), "HittedObejcts");
    EXPECT_EQ(Shown(b, "#Seat"), Material("Probs_" + theme));
  }
  EXPECT_EQ(Shown(engine::FindObject("Rooms/Ground")), Material("Map_" + theme + "_Floor"));
  EXPECT_EQ(Shown(engine::FindObject("Rooms/Wall")), Material("Map_" + theme + "_Wall"));
  auto* top = engine::FindObject("Rooms/Top")->GetComponent<Top>();
  // The top shows its own copy for fading, so the theme material is found among the sources
  // instead of as the shared material.
  EXPECT_EQ(top->transform()->gameObject()->GetComponent<engine::MeshRenderer>()->sourceMaterials()[0].Get(),
            Material("Map_" + theme + "_Top"));
}

TEST_F(StageSmashTest, ASweptWeaponBreaksWhatItTouchesAndTheNextStageGetsItBackWhole) {
  // Set before the stage starts, so that the pieces broken later turn to the gray material checked
  // below.
  Managers::Game().objMakeGray = true;
  Managers::Game().GameStart();
  Frames(30);  // the stools settle on the floor
  // A kinematic weapon sweeps along x through both stools, twice: two hits each.
  engine::GameObject* w = Weapon();
  for (int pass = 0; pass < 2; ++pass) {
    // Runs from -1.5 to 3.5 in 21 positions with one physics step each. The stools are 0.6 wide,
    // so steps of 0.25 cannot jump over one, and y = 0.3 is the middle of their boxes.
    for (float x = -1.5f; x <= 3.5f; x += 0.25f) {
      w->transform()->SetPosition({x, 0.3f, 0});
      Steps(1);
    }
    // At a height of 5 the weapon returns to its start without touching the stools, so the way
    // back adds no hits.
    w->transform()->SetPosition({-1.5f, 5, 0});  // lifted back over them
    Steps(40);  // the knocked-back stools come down and settle
  }
  for (BrokenObject* b : Breakables()) EXPECT_TRUE(b->isBroken) << b->transform()->position().x;
  EXPECT_EQ(Managers::Game().ojbBrokenCount, 2);
  Frames(60);  // pieces fall to the floor and turn gray
  engine::GameObject* seat = Breakables()[0]->transform()->Find("#Seat")->gameObject();
  // The floor surface is at y = 0; the margin of 0.2 allows for a resting piece but not for one
  // falling through.
  EXPECT_GT(seat->transform()->position().y, -0.2f) << "fragments land on the floor";
  EXPECT_EQ(Shown(seat->GetComponent<BrokenParts>()), Material("BrokenMaterial"));

  Managers::Game().GoNextStage();
  const std::string theme(engine::EnumName(Managers::Game().currentMapColor));
  ASSERT_EQ(Breakables().size(), 2u);
  for (BrokenObject* b : Breakables()) {
    EXPECT_FALSE(b->isBroken);
    EXPECT_EQ(b->currentHp, 2);
    EXPECT_EQ(Shown(b, "#Seat"), Material("Probs_" + theme));
    EXPECT_EQ(Shown(b, "Leg"), Material("Mat_Wood"));
    // 0.22 is the leg's height in the template, so the flung piece must be back in its place
    // within the stool.
    EXPECT_NEAR(b->transform()->Find("Leg")->localPosition().y, 0.22f, 1e-5f);
  }
}

}  // namespace
