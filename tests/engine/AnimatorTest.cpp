/*
 * Drives an Animator by state names, runs whole 1/60 s frames and reads back the state, the
 * transition flag and the pose. Idle, Move, UpsetMove and Hit hold Body at 0, 10, 20 and 100, so a
 * wrong state or blend weight shows up as a number. Requests take effect in the animation step, so
 * a frame has to run before their result can be checked. The last two tests load controllers and
 * clips from real files in a temporary folder instead of from memory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "AnimTestSupport.h"
#include "engine/Animator.h"
#include "engine/Assets.h"
#include "engine/ClipAnimation.h"
#include "engine/Instantiate.h"
#include "engine/Template.h"

using namespace engine;
using animtest::EventProbe;

namespace {

// Each state holds Body's local y (or moves its x) so the pose tells which state wrote it.
constexpr const char* kHero = R"({
  "defaultState": "Idle",
  "states": [
    {"name": "Idle", "clip": {"loop": true, "tracks": [
      {"path": "Body", "property": "localPosition.y", "keys": [[0, 0], [1, 0]]}]}},
    {"name": "Move", "clip": {"loop": true, "tracks": [
      {"path": "Body", "property": "localPosition.y", "keys": [[0, 10], [1, 10]]}]},
     "variants": [{"when": "Upset", "state": "UpsetMove"}]},
    {"name": "UpsetMove", "clip": {"loop": true, "tracks": [
      {"path": "Body", "property": "localPosition.y", "keys": [[0, 20], [1, 20]]}]}},
    {"name": "Hit", "clip": {"tracks": [
      {"path": "Body", "property": "localPosition.y", "keys": [[0, 100], [0.5, 100]]}],
      "events": [{"time": 0.5, "function": "HitEnd"}]}},
    {"name": "Walk", "clip": {"loop": true, "length": 2, "tracks": [
      {"path": "Body", "property": "localPosition.x", "keys": [[0, 0], [2, 120]]}]}}
  ]
})";

// Adds one hero whose Animator uses kHero, plus pointers to the parts that tests look at. AddAsset
// runs before MakeHero, so the library knows the name "Hero" when the controller is set.
class AnimatorTest : public animtest::AnimFixture {
 protected:
  void SetUp() override {
    AnimFixture::SetUp();
    AddAsset("Hero", kHero);
    MakeHero();
  }
  // A fresh hero for each case of a table (between frames, so it may go at once).
  void MakeHero() {
    // body, probe and animator belong to the old hero, so all of them are set again below; a test
    // must not keep its own copies across this call.
    if (hero) eng.world().DestroyImmediate(hero);
    hero = eng.world().CreateObject("Hero");
    body = eng.world().CreateObject("Body", hero->transform());
    probe = hero->AddComponent<EventProbe>();
    animator = hero->AddComponent<Animator>();
    animator->controller = "Hero";
  }
  float BodyY() const { return body->transform()->localPosition().y; }

  GameObject* hero = nullptr;
  GameObject* body = nullptr;
  EventProbe* probe = nullptr;
  Animator* animator = nullptr;
};

TEST_F(AnimatorTest, DefaultStatePlaysThenPlaySwitchesAtOnce) {
  Frames(1);
  EXPECT_EQ(animator->currentState(), "Idle");
  animator->Play("Move");
  EXPECT_EQ(animator->currentState(), "Idle") << "requests wait for the animation step";
  Frames(1);
  EXPECT_EQ(animator->currentState(), "Move");
  EXPECT_FALSE(animator->isInTransition());
  EXPECT_FLOAT_EQ(BodyY(), 10);
}

// The fade is a fraction of a reference length. From Idle it is 0.5 x 1 s = 30 frames; had Hit's
// 0.5 s been used, it would last 15 frames and be over at the first check. With nothing playing, 1
// x Hit's 0.5 s gives 30 frames too.
TEST_F(AnimatorTest, CrossFadeBlendsOverTheLengthOfTheStateLeftOrOfTheTargetWhenNonePlays) {
  struct Case {
    const char* name;
    bool fromIdle;   // Idle (1 s) plays first, else nothing has played yet
    float fade;      // normalized
    float startY;    // the pose the blend starts from
    int fadeFrames;  // fade x the reference length, in 1/60 s frames
  };
  const Case cases[] = {
      {"from Idle: 0.5 x 1 s", true, 0.5f, 0, 30},
      {"none plays: 1 x Hit's 0.5 s", false, 1.0f, -100, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeHero();
    // Skipping this frame is what leaves no state playing; the blend then starts from the pose set
    // by hand, -100.
    if (c.fromIdle) Frames(1);
    else body->transform()->SetLocalPosition({0, c.startY, 0});
    animator->CrossFade("Hit", c.fade);
    Frames(c.fadeFrames / 2);
    EXPECT_TRUE(animator->isInTransition());
    // Halfway the weight is 0.5: from 0 to 100 gives 50, from -100 to 100 gives 0. One frame moves
    // the pose by 3.3 or 6.7, so the tolerance of 0.5 catches a fade that is a single frame off.
    EXPECT_NEAR(BodyY(), c.startY + (100 - c.startY) * 0.5f, 0.5f);
    Frames(c.fadeFrames - c.fadeFrames / 2);
    EXPECT_FALSE(animator->isInTransition());
    EXPECT_FLOAT_EQ(BodyY(), 100);
  }
}

TEST_F(AnimatorTest, LaterRequestInTheSameFrameWins) {
  struct Case {
    const char* name;
    std::function<void(Animator&)> requests;
    const char* state;
    bool fading;
  };
  const Case cases[] = {
      {"play, fade, play",
       [](Animator& a) {
         a.Play("Hit");
         a.CrossFade("Move", 0.2f);
         a.Play("Walk");
       },
       "Walk", false},
      {"play then fade", [](Animator& a) { a.Play("Walk"), a.CrossFade("Hit", 0.5f); }, "Hit", true},
      {"fade then play", [](Animator& a) { a.CrossFade("Hit", 0.5f), a.Play("Move"); }, "Move", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeHero();
    // Lets Idle play first, so that a fade has a state to leave; 0.5 x 1 s is 30 frames, still
    // running when checked after one.
    Frames(1);
    c.requests(*animator);
    Frames(1);
    EXPECT_EQ(animator->currentState(), c.state);
    EXPECT_EQ(animator->isInTransition(), c.fading);
  }
}

TEST_F(AnimatorTest, MissingStateWarnsOnceNamingItAndChangesNothing) {
  Frames(1);
  animator->Play("Hit");
  animator->Play("Nope");
  animator->CrossFade("Nope", 0.1f);
  // Two failed requests, one line: the warning is tied to the name, whether Play or CrossFade
  // asked for it.
  EXPECT_EQ(log.Count("'Nope'"), 1);
  Frames(1);
  EXPECT_EQ(animator->currentState(), "Hit") << "the valid request made before stays";
  animator->Play("Nope");
  Frames(1);
  EXPECT_EQ(animator->currentState(), "Hit");
  EXPECT_EQ(log.Count("'Nope'"), 1);
}

TEST_F(AnimatorTest, BoolPicksTheDataGivenVariantButThePlayedStateDecides) {
  animator->SetBool("Upset", true);
  animator->Play("Move");
  Frames(1);
  EXPECT_EQ(animator->currentState(), "UpsetMove");
  EXPECT_EQ(animator->requestedState(), "Move");
  EXPECT_FLOAT_EQ(BodyY(), 20);
  // No new Play follows: the variant is picked again from the requested Move, so the bool alone
  // changes the state.
  animator->SetBool("Upset", false);
  Frames(1);
  EXPECT_EQ(animator->currentState(), "Move");
  EXPECT_FLOAT_EQ(BodyY(), 10);
  animator->SetBool("Upset", true);
  animator->Play("Hit");
  Frames(1);
  EXPECT_EQ(animator->currentState(), "Hit") << "a state without variants plays as asked";
}

TEST_F(AnimatorTest, PlayingTheStateThatPlaysKeepsItsTimeUnlessATimeIsGiven) {
  animator->Play("Walk");
  Frames(30);
  for (int i = 0; i < 10; ++i) {
    animator->Play("Walk");  // what a controller calling Play every frame does
    Frames(1);
  }
  // 30 + 10 frames make 40/60 s, where x is 60 a second x 0.667 s = 40. Had each Play restarted
  // the clip, the time would be 1/60 s and x only 1.
  EXPECT_NEAR(animator->stateTime(), 40 / 60.0f, 1e-4);
  EXPECT_NEAR(body->transform()->localPosition().x, 40, 0.01);
  // An explicit time, even 0, restarts the state; the one frame that follows makes it 1/60 s.
  animator->Play("Walk", 0.0f);
  Frames(1);
  EXPECT_NEAR(animator->stateTime(), 1 / 60.0f, 1e-4);
}

TEST_F(AnimatorTest, StateEventCallsTheNamedOperationOnceAtTheClipsEnd) {
  animator->Play("Hit");
  // 29/60 s is 0.483 s, just short of the event at 0.5 s.
  Frames(29);
  EXPECT_TRUE(probe->calls.empty());
  // 60 frames in all, twice the clip's length: an event lying exactly at the end must still fire,
  // and a clip that looped would call it a second time.
  Frames(31);
  EXPECT_EQ(probe->calls, std::vector<std::string>{"HitEnd"});
  EXPECT_FLOAT_EQ(BodyY(), 100) << "a state played once keeps its last pose";
}

// A data folder with a door's two clips and the controller that names them.
std::filesystem::path DoorData(const char* label) {
  namespace fs = std::filesystem;
  // The label keeps the folders of the two tests apart; the caller deletes the folder.
  fs::path dir = fs::temp_directory_path() /
                 (std::string(label) + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  fs::create_directories(dir / "anim");
  std::ofstream(dir / "anim" / "Door.json") << R"({"length": 1, "tracks": [{"property": "localPosition.x", "keys": [[0, 0], [1, 3]]}]})";
  std::ofstream(dir / "anim" / "Shut.json") << R"({"length": 1, "tracks": [{"property": "localPosition.x", "keys": [[0, 3], [1, -2]]}]})";
  std::ofstream(dir / "anim" / "DoorStates.json")
      << R"({"states": [{"name": "Open", "clip": "Door"}, {"name": "Close", "clip": "Shut", "loop": 0}]})";
  return dir;
}

TEST_F(AnimatorTest, ControllerAndTheClipsItNamesLoadTogetherFromTheGamesDataFolderOnce) {
  namespace fs = std::filesystem;
  fs::path dir = DoorData("anim-data-");
  // No folder of its own: the library reads where the asset database does (--data, an installed data/).
  library().SetDataDirectory("");
  Assets::Database().SetRoot(dir.string());
  GameObject* door = eng.world().CreateObject("Door");
  auto* a = door->AddComponent<Animator>();
  a->controller = "DoorStates";
  Frames(60);
  EXPECT_EQ(a->currentState(), "Open") << "the first state is the default when none is named";
  EXPECT_FLOAT_EQ(door->transform()->localPosition().x, 3);
  // A state not played yet has its clip already: nothing is read in the middle of play.
  fs::remove(dir / "anim" / "Shut.json");
  a->Play("Close");
  // 70 frames pass the 1 s end by 10. Close holds -2 there, whereas a looping clip would be back
  // near 3 - 5 x 0.167 = 2.17.
  Frames(70);
  EXPECT_FLOAT_EQ(door->transform()->localPosition().x, -2);
  EXPECT_EQ(library().Clip("Missing"), nullptr);
  EXPECT_EQ(library().Clip("Missing"), nullptr);
  EXPECT_EQ(log.Count("Missing.json"), 1) << "a missing file is looked for once";
  fs::remove_all(dir);
}

// A stage's first build must not read animation files: a template's are read with it.
TEST_F(AnimatorTest, ATemplateReadsTheAnimationsItsComponentsNameWhenItIsLoaded) {
  namespace fs = std::filesystem;
  fs::path dir = DoorData("anim-template-");
  fs::create_directories(dir / "templates");
  // Covers three ways in which a component names animations: a controller, which names Door and
  // Shut in turn, a single clip, and a list of clips. With playAutomatically off, Leaf moves only
  // when the test plays it.
  std::ofstream(dir / "templates" / "Gate.json") << R"({"name": "Gate", "components": [
    {"type": "Animator", "fields": {"controller": "DoorStates"}}],
    "children": [{"name": "Leaf", "components": [
      {"type": "Animation", "fields": {"clip": "Door", "clips": ["Shut"], "playAutomatically": false}}]}]})";
  library().SetDataDirectory("");
  Assets::Database().SetRoot(dir.string());
  const Template* gate = Assets::Database().Find<Template>("Gate");
  ASSERT_NE(gate, nullptr);
  // From here a late read would find no file and log it, which the loop at the end looks for.
  fs::remove_all(dir / "anim");

  GameObject* copy = Instantiate(gate);
  auto* animator = copy->GetComponent<Animator>();
  auto* leaf = copy->transform()->Find("Leaf")->gameObject()->GetComponent<ClipAnimation>();
  EXPECT_TRUE(animator->HasState("Close"));
  EXPECT_TRUE(leaf->Play("Shut"));
  Frames(70);
  EXPECT_FLOAT_EQ(leaf->transform()->localPosition().x, -2);
  for (const char* file : {"DoorStates.json", "Door.json", "Shut.json"})
    EXPECT_EQ(log.Count(std::string("anim/") + file + ": no such file"), 0) << file << " was looked for in play";
  fs::remove_all(dir);
}

}  // namespace
