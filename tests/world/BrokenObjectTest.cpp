/*
 * Takes breakable objects through their life: placed from a template, hit until their points run
 * out, broken, and restored for another use. Weapon contacts are made by calling OnTriggerEnter
 * directly, so damage needs no physics step, while flying pieces, effects and fades need steps or
 * frames to pass. Restoring takes two calls in order: SetOriginal brings back pieces and
 * materials, then Init refills the points and readies the body. The tests also share state through
 * Managers::Game(), such as the break count, the theme and the gray-out switch, which carries over
 * from one object to the next within a test.
 */
#include "world/BrokenObject.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/Animator.h"
#include "engine/AnimationLibrary.h"
#include "engine/Instantiate.h"
#include "engine/MeshFilter.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleSystem.h"
#include "player/CameraController.h"
#include "tests/world/WorldFixture.h"
#include "world/BrokenParts.h"

namespace {

using engine::HapticType;

// A shelf: a root body and hit box, two plain planks, a themed "#Door", a particle child and a
// sub-group "Books" one metre to the side holding a leaf book and a "SubObject" book.
constexpr const char* kShelf = R"({"components": [
  {"type": "Poolable"},
  {"type": "Rigidbody", "fields": {"mass": 4}},
  {"type": "BoxCollider", "fields": {"size": [1, 2, 0.5], "center": [0, 1, 0]}},
  {"type": "BrokenObject", "fields": {"maxHp": 3, "colorChange": true}}],
 "children": [
  {"name": "Plank", "position": [0, 0.5, 0], "scale": [0.1, 0.1, 0.1], "components": [{"type": "MeshFilter", "fields": {"mesh": "Cube"}},
    {"type": "MeshRenderer", "fields": {"materials": ["Mat_Shelf"]}}]},
  {"name": "#Door", "position": [0, 1.5, 0.3], "scale": [0.1, 0.1, 0.1], "components": [{"type": "MeshFilter", "fields": {"mesh": "Cube"}},
    {"type": "MeshRenderer", "fields": {"materials": ["Mat_Shelf"]}}]},
  {"name": "Sparkle", "components": [{"type": "ParticleSystem", "fields": {"looping": true}}],
   "children": [{"name": "Glint"}]},
  {"name": "Books", "position": [1, 1, 0], "children": [
    {"name": "Book", "position": [0.2, 0, 0], "scale": [0.1, 0.1, 0.1], "components": [{"type": "MeshFilter", "fields": {"mesh": "Cube"}},
      {"type": "MeshRenderer", "fields": {"materials": ["Mat_Shelf"]}}]},
    {"name": "#Novel", "tag": "SubObject", "scale": [0.1, 0.1, 0.1], "components": [{"type": "MeshFilter", "fields": {"mesh": "Cube"}},
      {"type": "MeshRenderer", "fields": {"materials": ["Mat_Shelf"]}}]}]}]})";

// A childless safe that flies whole, its renderer on the root.
constexpr const char* kSafe = R"({"components": [
  {"type": "Poolable"}, {"type": "Rigidbody", "fields": {"mass": 2}}, {"type": "BoxCollider"},
  {"type": "MeshFilter", "fields": {"mesh": "Cube"}}, {"type": "MeshRenderer", "fields": {"materials": ["Mat_Shelf"]}},
  {"type": "BrokenObject", "fields": {"maxHp": 10}}]})";

// Provides the two templates that most tests need, one with pieces and one without children. Tests
// that need another shape add their own template before placing it.
class BrokenObjectTest : public worldtest::WorldFixture {
 protected:
  BrokenObjectTest() {
    AddMaterial("Mat_Shelf");
    AddTemplate("Shelf", kShelf);
    AddTemplate("SaftyBox", kSafe);
  }

  // Init is called here directly so that the object is ready at once, without waiting for a frame.
  // The template must exist and carry a BrokenObject, as neither pointer is checked.
  BrokenObject* Place(const std::string& name, engine::Vec3 at = {0, 0, 0}) {
    engine::GameObject* go = Managers::Resource().Instantiate(name);
    go->transform()->SetPosition(at);
    auto* broken = go->GetComponent<BrokenObject>();
    broken->Init();
    return broken;
  }
  void Hit(BrokenObject* b, int times) {
    // The weapon stands one metre up and one metre back, so the knock-back has a direction. It is
    // placed once, because no physics step runs between the contacts and the object stays where it
    // is.
    Weapon()->transform()->SetPosition(b->transform()->position() + engine::Vec3(0, 1, -1));
    for (int i = 0; i < times; ++i) b->OnTriggerEnter(WeaponCollider());
  }
  // The path is relative to the object and uses slashes, as in "Books/Book". A path that leads
  // nowhere crashes here, because the result of Find is used unchecked.
  static engine::GameObject* Child(BrokenObject* b, const char* path) {
    return b->transform()->Find(path)->gameObject();
  }
  static engine::Material* Shown(engine::GameObject* go) {
    return go->GetComponent<engine::MeshRenderer>()->sharedMaterial();
  }
};

TEST_F(BrokenObjectTest, EveryWeaponContactCostsAPointAndTheLastBreaks) {
  struct Case {
    int maxHp;
  };
  // With 10 points, nine hits leave one point, nine Selection pulses and nine coin effects, and
  // the tenth breaks the safe. With 1 point the first hit is also the breaking one, so the loop in
  // Hit runs zero times before it and no coins appear.
  for (Case c : {Case{10}, Case{1}}) {
    BrokenObject* b = Place("SaftyBox");
    // Place has already run Init with the template's 10 points, so the changed maximum needs a
    // second Init to reach currentHp.
    b->maxHp = c.maxHp;
    b->Init();
    // The game's break count runs on from the first case to the second, so the test compares with
    // the value before the hits instead of with zero.
    const int before = Managers::Game().ojbBrokenCount;
    eng.System<engine::Haptics>().ClearPulses();
    Hit(b, c.maxHp - 1);
    EXPECT_FALSE(b->isBroken) << c.maxHp;
    EXPECT_EQ(b->currentHp, 1);
    EXPECT_EQ(Pulses(HapticType::Selection), c.maxHp - 1);
    EXPECT_EQ(LiveEffects("Money_Effect"), c.maxHp - 1) << "the safe shows coins on every hit that leaves points";
    Hit(b, 1);
    EXPECT_TRUE(b->isBroken);
    EXPECT_EQ(b->currentHp, 0);
    EXPECT_EQ(Pulses(HapticType::Success), 1);
    EXPECT_EQ(LiveEffects("Money_Effect"), c.maxHp - 1) << "the breaking hit shows no hit particle";
    EXPECT_EQ(LiveEffects("Broken_Effect"), 1);
    EXPECT_EQ(Managers::Game().ojbBrokenCount, before + 1);
    EXPECT_EQ(HitSounds(), c.maxHp) << "every accepted hit sounds, the breaking one too";

    Hit(b, 3);  // after the break: nothing, not even the sound
    EXPECT_EQ(HitSounds(), c.maxHp);
    EXPECT_EQ(Managers::Game().ojbBrokenCount, before + 1);
    Frames(40);  // the effects play out and go back to their pools
    EXPECT_EQ(LiveEffects("Money_Effect") + LiveEffects("Broken_Effect"), 0);
    Managers::Resource().Destroy(b->gameObject());
  }
}

TEST_F(BrokenObjectTest, OnlyWeaponsHitAndTheKnockBackIsUpAndAway) {
  BrokenObject* b = Place("Shelf");
  // A collider without the weapon's mark must be ignored completely: no point lost and no sound.
  engine::GameObject* stick = engine::CreateObject("Stick");
  b->OnTriggerEnter(stick->AddComponent<engine::SphereCollider>());
  EXPECT_EQ(b->currentHp, 3);
  EXPECT_EQ(HitSounds(), 0);

  // From two metres behind, the direction is the unit vector (0, 0, 1), whatever the distance.
  // Adding 3 up and multiplying by 3.5 gives the impulse (0, 10.5, 3.5), which on 4 kg makes 2.625
  // m/s up and 0.875 m/s forward.
  Weapon()->transform()->SetPosition({0, 0, -2});
  b->OnTriggerEnter(WeaponCollider());
  engine::Vec3 v = b->rigid->velocity();  // impulse (d + 3 up) x 3.5 on 4 kg
  EXPECT_NEAR(v.y, 10.5f / 4, 1e-4f);
  EXPECT_NEAR(v.z, 3.5f / 4, 1e-4f);
  EXPECT_EQ(LiveEffects("Hit_Effect"), 1);

  // The weapon at the object's very position gives no direction: straight up, never NaN.
  b->rigid->SetVelocity({0, 0, 0});
  Weapon()->transform()->SetPosition(b->transform()->position());
  // This is the second of the shelf's three points, so it is still whole and its body still takes
  // impulses. The velocity was cleared first, so the 2.625 m/s upward belongs to this hit alone.
  b->OnTriggerEnter(WeaponCollider());
  v = b->rigid->velocity();
  EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.z));
  EXPECT_NEAR(v.y, 10.5f / 4, 1e-4f);
}

TEST_F(BrokenObjectTest, BurstFlingsLeavesFromTheirOwnParentAndRestoreReturnsThemWhole) {
  BrokenObject* b = Place("Shelf", {0, 0, 0});
  engine::GameObject* book = Child(b, "Books/Book");
  engine::GameObject* sparkle = Child(b, "Sparkle");
  const engine::Vec3 bookPose = book->transform()->localPosition();
  Hit(b, 3);
  ASSERT_TRUE(b->isBroken);
  // Once the pieces fly, the root body is no longer simulated and its box no longer collides, so
  // the empty shell stays in place.
  EXPECT_TRUE(b->rigid->isKinematic());
  EXPECT_FALSE(b->coll->enabled());
  EXPECT_FALSE(sparkle->activeSelf());
  EXPECT_EQ(Child(b, "Sparkle/Glint")->GetComponent<BrokenParts>(), nullptr) << "a particle child is not searched";
  // The loop covers pieces directly under the root as well as pieces inside a sub-group. Their
  // BrokenParts component is not in the template; the break adds it.
  for (const char* piece : {"Plank", "#Door", "Books/Book", "Books/#Novel"}) {
    auto* part = Child(b, piece)->GetComponent<BrokenParts>();
    ASSERT_NE(part, nullptr) << piece;
    EXPECT_FALSE(part->rigid->isKinematic()) << piece;
    EXPECT_EQ(Child(b, piece)->layer(), engine::Layers::NameToLayer("BrokenParts")) << piece;
  }
  Steps(1);
  // The book lies 0.2 m to the +x side of its sub-group, which stands 1 m up and 1 m aside
  // from the root: pushed from the sub-group it goes straight sideways (500 N for one step),
  // and its climb is the 15 N s impulse alone; from the root it would also be pushed up.
  const engine::Vec3 v = book->GetComponent<BrokenParts>()->rigid->velocity();
  // In numbers: 500 x 0.996 x 0.02 is 9.96 m/s sideways on 1 kg, and 15 less one step of gravity
  // is about 14.8 m/s up.
  EXPECT_NEAR(v.x, 500 * (1 - 0.2f / 50) * 0.02f, 0.1f);
  EXPECT_NEAR(v.y, 15 - 9.81f * 0.02f, 0.1f);

  // The pieces need time to travel, or the restore would have nothing to undo.
  Frames(30);
  b->SetOriginal();
  EXPECT_TRUE(sparkle->activeSelf());
  EXPECT_TRUE(sparkle->GetComponent<engine::ParticleSystem>()->isPlaying());
  EXPECT_EQ(book->transform()->localPosition(), bookPose);
  EXPECT_TRUE(book->GetComponent<BrokenParts>()->rigid->isKinematic());
  // A restored piece has no active collider of its own, and the root's box, on again after Init,
  // takes the hits.
  EXPECT_FALSE(book->GetComponent<BrokenParts>()->coll->enabled());
  b->Init();
  EXPECT_EQ(b->currentHp, 3);
  EXPECT_FALSE(b->isBroken);
  EXPECT_TRUE(b->coll->enabled());
  EXPECT_FALSE(b->rigid->isKinematic());
}

TEST_F(BrokenObjectTest, SubObjectsFlyHarderWithASidewaysKick) {
  // Pieces at their parent's own position feel no explosion: what is left is the impulse.
  struct Case {
    const char* tag;
    float force;  // at 10 m from the centre: force x (1 - 10 / radius), one step of 0.02 s on 1 kg
    bool sideways;
  };
  // Untagged: 500 x 0.8 = 400 N, which adds 8 m/s in one step. SubObject: 700 x 6/7 = 600 N, which
  // adds 12 m/s.
  for (Case c : {Case{"Untagged", 500 * (1 - 10 / 50.0f), false}, Case{"SubObject", 700 * (1 - 10 / 70.0f), true}}) {
    engine::GameObject* parent = engine::CreateObject("Group");
    engine::GameObject* atCentre = engine::CreateObject("AtCentre", parent->transform());
    engine::GameObject* far = engine::CreateObject("Far", parent->transform());
    far->transform()->SetLocalPosition({10, 0, 0});
    for (engine::GameObject* piece : {atCentre, far}) {
      piece->SetTag(c.tag);
      piece->AddComponent<engine::MeshFilter>();
      piece->AddComponent<engine::MeshRenderer>();
      // Gravity is off so that the upward speed is the impulse alone. The pieces are built by
      // hand, and Explosion is called without any BrokenObject, with the parent as the centre of
      // the push.
      piece->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
      piece->AddComponent<BrokenParts>()->Explosion(parent->transform());
    }
    // Read before any step: the impulse is already in the velocity, while the explosion force does
    // not act until the next step.
    engine::Vec3 v = atCentre->GetComponent<engine::Rigidbody>()->velocity();
    EXPECT_FLOAT_EQ(v.y, 15) << c.tag;
    EXPECT_LE(std::abs(v.x), 3.0f);
    EXPECT_LE(std::abs(v.z), 3.0f);
    // The sideways kick may be zero on one axis by chance, so it is enough that x or z differs
    // from zero. Untagged pieces must have none at all.
    EXPECT_EQ(v.x != 0 || v.z != 0, c.sideways) << c.tag;
    // The far piece may have a sideways kick too, so its speed before the step is subtracted and
    // just the gain from the force is compared.
    const float vx0 = far->GetComponent<engine::Rigidbody>()->velocity().x;
    Steps(1);
    EXPECT_NEAR(far->GetComponent<engine::Rigidbody>()->velocity().x - vx0, c.force * 0.02f, 0.05f) << c.tag;
    engine::Destroy(parent);
  }
}

TEST_F(BrokenObjectTest, BreakWays) {
  // A childless object without animator flies whole.
  BrokenObject* safe = Place("SaftyBox");
  Hit(safe, 10);
  // With no children to throw, the root itself is the piece, so unlike the shelf's root it keeps a
  // moving body and an active collider.
  EXPECT_FALSE(safe->rigid->isKinematic());
  EXPECT_TRUE(safe->coll->enabled());
  EXPECT_GT(safe->rigid->velocity().y, 7.0f);  // 15 N s on 2 kg

  // An animator on the root plays "Broken"; nothing flies, and "Init" comes back.
  engine::AnimationLibrary::Current().AddFromJson("Toppler", R"({"states": [
    {"name": "Init", "clip": {"length": 0.1}}, {"name": "Broken", "clip": {"length": 0.5}}]})");
  AddTemplate("Lamp", R"({"components": [{"type": "Rigidbody"}, {"type": "BoxCollider"},
    {"type": "Animator", "fields": {"controller": "Toppler"}}, {"type": "BrokenObject", "fields": {"maxHp": 1}}],
    "children": [{"name": "Shade", "components": [{"type": "MeshFilter"}, {"type": "MeshRenderer"}]}]})");
  BrokenObject* lamp = Place("Lamp");
  // One frame lets the animator enter its first state before the hit asks for "Broken", and the
  // frame after the hit lets that change show.
  Frames(1);
  Hit(lamp, 1);
  Frames(1);
  EXPECT_EQ(lamp->gameObject()->GetComponent<engine::Animator>()->currentState(), "Broken");
  // Shade has a mesh and a renderer and would count as a piece, but the animator takes the place
  // of the burst.
  EXPECT_EQ(Child(lamp, "Shade")->GetComponent<BrokenParts>(), nullptr);
  EXPECT_TRUE(lamp->rigid->isKinematic());
  lamp->SetOriginal();
  lamp->Init();
  Frames(1);
  EXPECT_EQ(lamp->gameObject()->GetComponent<engine::Animator>()->currentState(), "Init");
  // The shelf's body moves freely again after SetOriginal and Init; the lamp's does not, so a
  // later change to Init must keep the two cases apart.
  EXPECT_TRUE(lamp->rigid->isKinematic()) << "an animated object stays kinematic after its first break";
}

TEST_F(BrokenObjectTest, ABreakShakesTheLiveCameraWithTheObjectsOwnValues) {
  // The three camera fields name the same virtual camera, so the test need not care which of them
  // is live when the safe breaks.
  AddTemplate("@Cameras", R"({"components": [{"type": "CameraController", "fields": {
      "brain": "Main Camera", "openingCam": "CM_Opening", "playerCam": "CM_Opening", "endingCam": "CM_Opening"}}],
    "children": [{"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}, {"type": "CameraBrain"}]},
                 {"name": "CM_Opening", "components": [{"type": "VirtualCamera", "fields": {"noiseProfile": "Default"}}]}]})");
  auto* rig = engine::Instantiate("@Cameras")->GetComponent<CameraController>();
  BrokenObject* safe = Place("SaftyBox");
  // The second value must arrive as the amplitude and the third as the frequency. They differ from
  // each other, so a swap would be noticed.
  safe->camShakeValues = {0.3f, 2.5f, 1.5f};
  Hit(safe, 9);
  EXPECT_EQ(rig->openingCam->amplitudeGain, 0) << "hits that leave points do not shake";
  Hit(safe, 1);
  EXPECT_EQ(rig->openingCam->amplitudeGain, 2.5f);
  EXPECT_EQ(rig->openingCam->frequencyGain, 1.5f);
  // Twenty frames are a third of a second, by the end of which the shake has to have set the gain
  // back to zero.
  Frames(20);
  EXPECT_EQ(rig->openingCam->amplitudeGain, 0);
}

TEST_F(BrokenObjectTest, ThemeGoesToHashPiecesOnlyAndSurvivesTheRestore) {
  BrokenObject* b = Place("Shelf");
  EXPECT_EQ(Shown(Child(b, "#Door")), Material("Probs_Blue"));
  // The novel lies one level down in Books, so the theme has to reach into sub-groups and not just
  // the root's own children.
  EXPECT_EQ(Shown(Child(b, "Books/#Novel")), Material("Probs_Blue"));
  EXPECT_EQ(Shown(Child(b, "Plank")), Material("Mat_Shelf"));
  Hit(b, 3);
  b->SetOriginal();
  EXPECT_EQ(Shown(Child(b, "#Door")), Material("Probs_Blue"));

  // The next stage in another theme: a piece takes the theme current at its Init.
  Managers::Game().currentMapColor = Define::MapColor::Purple;
  // Init comes after the theme change because that is when the pieces take their colour. The
  // second break and restore then show that the restore returns the purple look and not the blue
  // one from the first round.
  b->Init();
  Hit(b, 3);
  b->SetOriginal();
  EXPECT_EQ(Shown(Child(b, "#Door")), Material("Probs_Purple"));
  EXPECT_EQ(Shown(Child(b, "Plank")), Material("Mat_Shelf"));

  // A renderer on the root takes the theme in every slot.
  AddTemplate("Crate", R"({"components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}, {"type": "MeshFilter"},
    {"type": "MeshRenderer", "fields": {"materials": ["Mat_Shelf", "Mat_Shelf"]}},
    {"type": "BrokenObject", "fields": {"colorChange": true}}]})");
  // The crate's name has no "#", so the mark does not matter for a renderer on the root;
  // colorChange decides there. Two slots are used so that colouring just the first would fail.
  auto* crate = Place("Crate")->gameObject()->GetComponent<engine::MeshRenderer>();
  EXPECT_EQ(crate->sharedMaterialAt(0), Material("Probs_Purple"));
  EXPECT_EQ(crate->sharedMaterialAt(1), Material("Probs_Purple"));
}

class GrayOutTest : public BrokenObjectTest {
 protected:
  // The switch is on before any object is placed, so each break in these tests takes the gray-out
  // path.
  GrayOutTest() { Managers::Game().objMakeGray = true; }
  ResourceManager& res() { return Managers::Resource(); }
};

TEST_F(GrayOutTest, WholeObjectShowsTheFadeThenTheBrokenMaterial) {
  BrokenObject* safe = Place("SaftyBox");
  safe->colorChange = true;  // it wears the theme, not its template's material
  safe->Init();
  // The safe shares this material, so the change shows on it at once. The colour is an uncommon
  // one, which proves that the fade copied it from the object and did not bring its own.
  Material("Probs_Blue")->SetColor({0.2f, 0.4f, 0.6f, 1});
  Hit(safe, 10);
  auto* render = safe->gameObject()->GetComponent<engine::MeshRenderer>();
  engine::Material* shown = render->sharedMaterial();
  // The fade has to run on a material of the renderer's own. On a shared one, a change of
  // "_Fadeness" would show on other objects as well.
  ASSERT_TRUE(render->HasOwnMaterial(0));
  EXPECT_EQ(shown->shader(), "Fade");
  EXPECT_EQ(shown->color(), engine::Color(0.2f, 0.4f, 0.6f, 1)) << "the fade wears the look the object shows";
  // At 60 frames a second the checks fall at 89 frames (1.48 s, still 1), 104 frames (1.73 s,
  // part-way) and 120 frames (2 s, finished), so the fade fills the last half second.
  Frames(89);  // 1.5 s: not fading yet
  EXPECT_FLOAT_EQ(render->sharedMaterial()->GetFloat("_Fadeness"), 1);
  Frames(15);
  const float halfway = render->sharedMaterial()->GetFloat("_Fadeness");
  EXPECT_GT(halfway, 0);
  EXPECT_LT(halfway, 1);
  Frames(16);  // 2 s after the break
  EXPECT_EQ(render->sharedMaterial(), Material("BrokenMaterial"));
  // The borrowed fade material goes back into the queue with "_Fadeness" at 1 again. Left at its
  // end value, it would make the next object that takes it start out already faded.
  ASSERT_EQ(res().materialPool.size(), 1u);
  EXPECT_EQ(res().materialPool.front().Get(), Material("FadeMaterial"));
  EXPECT_FLOAT_EQ(Material("FadeMaterial")->GetFloat("_Fadeness"), 1);
  EXPECT_EQ(safe->brokenMaterial.Get(), Material("BrokenMaterial"));
}

TEST_F(GrayOutTest, RestoreMidFadeEndsTheFadeAndShowsTheOwnMaterial) {
  struct Case {
    const char* name;
    const char* piece;  // "" = the root renderer
    int hits;
  };
  // The safe fades on its root renderer and the shelf on its separate pieces, so both ways of
  // ending a fade early are covered.
  for (Case c : {Case{"SaftyBox", "", 10}, Case{"Shelf", "Plank", 3}}) {
    // Emptied for each case, so that the check for a returned material cannot pass on one left by
    // the case before.
    res().materialPool.clear();
    BrokenObject* b = Place(c.name);
    engine::GameObject* piece = *c.piece ? Child(b, c.piece) : b->gameObject();
    engine::Material* own = Shown(piece);
    Hit(b, c.hits);
    // 100 frames are 1.67 s, between the start of the fade at 1.5 s and its end at 2 s.
    Frames(100);  // half-way through the fade
    b->SetOriginal();
    EXPECT_EQ(Shown(piece), own) << c.name;
    // Another 60 frames go well past the moment when the fade would have ended, so a fade still
    // running after the restore would show itself here.
    Frames(60);
    EXPECT_EQ(Shown(piece), own) << c.name << ": a finished fade must not paint it broken later";
    EXPECT_FALSE(res().materialPool.empty()) << c.name;
    for (auto& queued : res().materialPool) EXPECT_FLOAT_EQ(queued->GetFloat("_Fadeness"), 1);
    Managers::Resource().Destroy(b->gameObject());
  }
}

TEST_F(BrokenObjectTest, ATemplateWithoutBodyOrColliderIsReportedOnceAndNeverCrashes) {
  AddTemplate("Ghost", R"({"components": [{"type": "Poolable"}, {"type": "BrokenObject", "fields": {"maxHp": 2}}]})");
  BrokenObject* a = Place("Ghost");
  // Two objects from the same template, but one line for each missing component: the report is
  // made per template and not per object.
  BrokenObject* b = Place("Ghost");
  EXPECT_EQ(log.Count("BrokenObject: Ghost: no Rigidbody"), 1);
  EXPECT_EQ(log.Count("BrokenObject: Ghost: no collider"), 1);
  // Two hits use up both points, so the knock-back and the break each run without a body or a
  // collider.
  Hit(a, 2);
  EXPECT_TRUE(a->isBroken);
  a->SetOriginal();
  b->Init();
  EXPECT_EQ(log.Count("Error in"), 0);
}

TEST_F(BrokenObjectTest, AMissingEffectIsReportedOnceAndTheObjectStillBreaks) {
  // The effects are removed before anything is placed, so no pooled copy from an earlier hit can
  // stand in for them.
  for (const char* effect : {"Hit_Effect", "Money_Effect", "Broken_Effect"}) RemoveFromStorage(effect);
  BrokenObject* b = Place("Shelf");
  Hit(b, 3);
  BrokenObject* c = Place("Shelf");
  Hit(c, 3);
  EXPECT_TRUE(b->isBroken);
  EXPECT_TRUE(c->isBroken);
  // Each shelf takes two hits that leave points and one that breaks it. That makes four requests
  // for the hit effect and two for the break effect, yet one line each.
  EXPECT_EQ(log.Count("Shelf: no effect template \"Hit_Effect\""), 1);
  EXPECT_EQ(log.Count("Shelf: no effect template \"Broken_Effect\""), 1);
  // The count of 2 shows that a break still reaches the game's counter when its effect cannot be
  // shown.
  EXPECT_EQ(Managers::Game().ojbBrokenCount, 2);
}

}  // namespace
