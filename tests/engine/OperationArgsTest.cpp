/*
 * Checks how arguments written in data reach C++ functions registered as operations.
 * RegisterArgTypes ties operation names to ArgProbe, and the tests reach them by three routes: a
 * direct InvokeOperation, the events of an animation clip, and the onClick listeners of a button
 * in a template. The probe notes each call as text, so results are compared as lists of strings.
 * An argument that does not fit must leave no note and give a log line that says the call is
 * skipped.
 */
#include <gtest/gtest.h>

#include <fmt/core.h>

#include "AnimTestSupport.h"
#include "engine/AnimationClip.h"
#include "engine/Assets.h"
#include "engine/ClipAnimation.h"
#include "engine/Instantiate.h"
#include "engine/Operations.h"
#include "engine/ui/Button.h"

using namespace engine;
using Calls = std::vector<std::string>;

namespace {

enum class ArgMood { Calm, Upset };

// Has no behaviour; it is there so that an object argument can be turned into a pointer to a
// component on that object.
class ArgWeapon : public Component {};

/// Writes down the calls data makes on it, with the arguments it got.
class ArgProbe : public Component {
 public:
  Calls calls;
  // Kept beside the note because the note holds only the object's name, which is the same in every
  // copy of a template. The pointer tells which copy's weapon arrived.
  ArgWeapon* weapon = nullptr;
  void Play(const std::string& state, float time) { calls.push_back(fmt::format("Play({},{})", state, time)); }
  // Reads the name through w, so w must not be null. An object without an ArgWeapon is turned down
  // before the call, as a row of the table shows.
  void SetWeapon(ArgWeapon* w) {
    weapon = w;
    calls.push_back("SetWeapon(" + w->gameObject()->name() + ")");
  }
  void Focus(GameObject* o) { calls.push_back("Focus(" + o->name() + ")"); }
  void Spawn(Template* t) { calls.push_back("Spawn(" + t->name() + ")"); }
  void Count(int n) { calls.push_back(fmt::format("Count({})", n)); }
  void Ping() { calls.push_back("Ping"); }
};

// SetUp calls this for each test and the registry is shared by the whole process, so the same
// names may be registered repeatedly. Mood and Flag are lambdas that take the probe as their first
// parameter; only the parameters after it are filled from the data.
void RegisterArgTypes() {
  Registry& r = Registry::Instance();
  r.Enum<ArgMood>("ArgMood", {{"Calm", ArgMood::Calm}, {"Upset", ArgMood::Upset}});
  r.Component<ArgWeapon>("ArgWeapon");
  r.Component<ArgProbe>("ArgProbe")
      .Operation("Play", &ArgProbe::Play)
      .Operation("SetWeapon", &ArgProbe::SetWeapon)
      .Operation("Focus", &ArgProbe::Focus)
      .Operation("Spawn", &ArgProbe::Spawn)
      .Operation("Count", &ArgProbe::Count)
      .Operation("Ping", &ArgProbe::Ping)
      .Operation("Mood", [](ArgProbe& p, ArgMood m) { p.calls.push_back(m == ArgMood::Upset ? "Mood(Upset)" : "Mood(Calm)"); })
      .Operation("Flag", [](ArgProbe& p, bool b) { p.calls.push_back(b ? "Flag(true)" : "Flag(false)"); });
}

class OperationArgsTest : public animtest::AnimFixture {
 protected:
  void SetUp() override {
    AnimFixture::SetUp();
    RegisterEngineTypes();
    RegisterArgTypes();
    // The template that the "Crate" asset arguments name; "Ghost" has no counterpart, so it must
    // fail.
    assets().AddTemplateJson("Crate", R"({"name": "Crate"})");
  }
  AssetDatabase& assets() { return eng.System<AssetDatabase>(); }
  // "Hand" with a probe, a child "Weapon" with a weapon and an empty child "Empty".
  void MakeHand() {
    hand = eng.world().CreateObject("Hand");
    probe = hand->AddComponent<ArgProbe>();
    weapon = eng.world().CreateObject("Weapon", hand->transform());
    weapon->AddComponent<ArgWeapon>();
    eng.world().CreateObject("Empty", hand->transform());
  }
  GameObject* hand = nullptr;
  GameObject* weapon = nullptr;
  ArgProbe* probe = nullptr;
};

using A = OperationArg;

TEST_F(OperationArgsTest, ArgumentsFillTheParametersOrTheCallIsSkippedWithOneLine) {
  // Each row fills either call or problem and leaves the other empty. A path such as "Weapon"
  // starts at the hand, while "/Hand/Empty" starts at the scene's roots.
  struct Case {
    const char* operation;
    std::vector<OperationArg> args;
    const char* call;     // what the probe notes; "" when nothing may be called
    const char* problem;  // the line's end, for mismatches
  };
  // Must come before the table: ObjectRef(weapon) reads the pointer while the table is being
  // built, and it is null until then.
  MakeHand();
  const Case cases[] = {
      {"Play", {A::Text("Attack"), A::Number(0.25)}, "Play(Attack,0.25)", ""},
      {"SetWeapon", {A::ObjectPath("Weapon")}, "SetWeapon(Weapon)", ""},
      {"SetWeapon", {A::ObjectRef(weapon)}, "SetWeapon(Weapon)", ""},
      {"Focus", {A::ObjectPath("/Hand/Empty")}, "Focus(Empty)", ""},
      {"Spawn", {A::AssetName("Crate")}, "Spawn(Crate)", ""},
      {"Mood", {A::Text("Upset")}, "Mood(Upset)", ""},
      {"Count", {A::Number(3)}, "Count(3)", ""},
      {"Play", {A::Number(1), A::Number(2)}, "", "ArgProbe.Play: argument 1: expected a text, got the number 1"},
      {"Play", {A::Text("Attack")}, "", "ArgProbe.Play: takes 2 arguments, got 1"},
      {"Ping", {A::Text("now")}, "", "ArgProbe.Ping: takes 0 arguments, got 1"},
      {"SetWeapon", {A::ObjectPath("Empty")}, "", "ArgProbe.SetWeapon: argument 1: 'Empty' has no ArgWeapon"},
      {"SetWeapon", {A::ObjectPath("Nope")}, "", "argument 1: the path 'Nope' leads to no object"},
      {"SetWeapon", {A::Text("Weapon")}, "", "argument 1: expected an object, got the text \"Weapon\""},
      {"Spawn", {A::AssetName("Ghost")}, "", "argument 1: no Template named 'Ghost'"},
      {"Count", {A::Number(2.5)}, "", "argument 1: expected a whole number in range, got the number 2.5"},
      {"Mood", {A::Text("Angry")}, "", "argument 1: ArgMood has no value named \"Angry\""},
      {"Flag", {OperationArg{}}, "", "argument 1: expected true or false, got nothing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation + std::string(" ") + c.problem);
    // The probe and the log are shared by all rows, so both are emptied for the counts below to
    // belong to this row alone.
    probe->calls.clear();
    log.Clear();
    // The first character of call is the terminator when the string is empty, so the expected
    // result is true just for rows that name a call.
    EXPECT_EQ(InvokeOperation(hand, c.operation, c.args, "TEST: table"), *c.call != '\0');
    if (*c.call) {
      EXPECT_EQ(probe->calls, Calls{c.call});
      EXPECT_EQ(log.lines().size(), 0u);
    } else {
      EXPECT_TRUE(probe->calls.empty());
      ASSERT_EQ(log.lines().size(), 1u);
      const std::string& line = log.lines()[0].text;
      // Searching backwards from position 0 can match only at the start, so this checks that the
      // caller's label leads the line.
      EXPECT_EQ(line.rfind("TEST: table: ", 0), 0u) << line;
      EXPECT_NE(line.find(std::string(c.problem) + "; the call is skipped"), std::string::npos) << line;
    }
  }
}

TEST_F(OperationArgsTest, ClipEventsCarryArgumentsAndAMismatchIsReportedOncePerPlayer) {
  AddAsset("Swing", R"({"loop": true, "length": 0.1, "events": [
      {"time": 0, "function": "Play", "arguments": [{"text": "Attack"}, {"number": 0.1}]},
      {"time": 0.02, "function": "SetWeapon", "arguments": [{"object": "Weapon"}]},
      {"time": 0.05, "function": "Play", "arguments": [{"number": 1}]},
      {"time": 0.09, "function": "Ping"}]})");
  MakeHand();
  auto* player = hand->AddComponent<ClipAnimation>();
  player->clip = "Swing";
  player->Play();
  // The event at 0.05 passes one argument to a function of two. It comes up in both full loops but
  // is logged once, and the events after it still run.
  Frames(13);  // two loops and the start of a third
  Calls loop = {"Play(Attack,0.1)", "SetWeapon(Weapon)", "Ping"};
  Calls expected = loop;
  expected.insert(expected.end(), loop.begin(), loop.end());
  // The third loop has passed time 0 but not yet 0.02, so it adds only the first call.
  expected.push_back(loop[0]);
  EXPECT_EQ(probe->calls, expected);
  EXPECT_EQ(probe->weapon, weapon->GetComponent<ArgWeapon>());
  EXPECT_EQ(log.Count("ANIM: Hand (ClipAnimation): clip 'Swing' event 'Play': ArgProbe.Play: takes 2 arguments, got 1; "
                      "the call is skipped"),
            1);

  log.Clear();
  // In turn: an unknown kind of argument, a number where text belongs, a third argument, and an
  // object in place of the list. All are refused while the clip is read, before there is any
  // operation to compare them with.
  for (const char* bad : {R"([{"color": 1}])", R"([{"text": 1}])", R"([{"text": "a"}, {"text": "b"}, {"text": "c"}])",
                          R"({"text": "a"})"}) {
    SCOPED_TRACE(bad);
    // Doubled braces are fmt's way to write literal ones; the single pair takes the bad arguments.
    auto clip = AnimationClip::FromJson(
        fmt::format(R"({{"events": [{{"time": 0, "function": "Play", "arguments": {}}}]}})", bad), "Bad");
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->events().empty()) << "a malformed event is left out";
  }
  // One line for each of the four clips; the log was cleared before the loop, so earlier lines do
  // not count.
  EXPECT_EQ(log.Count("ANIM: Bad: events[0].arguments"), 4);
}

TEST_F(OperationArgsTest, ListenerArgumentsInATemplateReachTheCopysOwnObjectsAndSurviveWritingBack) {
  // Paths start at the object that holds the listener: from Button, ".." is the rig's root with
  // the probe and "../Weapon" is the sibling. The last listener is wrong on purpose.
  const char* rig = R"({"name": "Rig", "components": [{"type": "ArgProbe"}], "children": [
      {"name": "Weapon", "components": [{"type": "ArgWeapon"}]},
      {"name": "Button", "components": [{"type": "Button", "fields": {"onClick": [
        {"target": "..", "operation": "SetWeapon", "arguments": [{"object": "../Weapon"}]},
        {"target": "..", "operation": "Play", "arguments": [{"text": "Attack"}, {"number": 0.5}]},
        {"target": "..", "operation": "Flag", "arguments": [{"bool": false}]},
        {"target": "..", "operation": "Spawn", "arguments": [{"asset": "Crate"}]},
        {"target": "..", "operation": "Play", "arguments": [{"bool": true}]}]}}]}]})";
  Template* original = assets().AddTemplateJson("Rig", rig, "Rig.json");
  ASSERT_NE(original, nullptr);
  // Writes the parsed template out and reads it back under a second name, so arguments lost or
  // changed in writing would show up in the same checks below.
  Template* rewritten = assets().AddTemplateJson("Rig2", assets().WriteJson(*original), "Rig2.json");
  ASSERT_NE(rewritten, nullptr);
  // The empty check is needed because front() on an empty vector is undefined.
  EXPECT_EQ(log.Count("DATA: "), 0) << (log.lines().empty() ? "" : log.lines().front().text);
  // The original comes twice, so two copies with equal names exist together and the second must
  // find its own weapon, not the first one's.
  for (Template* t : {original, original, rewritten}) {
    log.Clear();
    GameObject* copy = Instantiate(t);
    auto* button = copy->transform()->Find("Button")->gameObject()->GetComponent<Button>();
    // Invokes the listeners directly, without a pointer event. The button and the name passed here
    // show up in the label of the log line checked below.
    button->onClick.Invoke(button, "onClick");
    auto* p = copy->GetComponent<ArgProbe>();
    EXPECT_EQ(p->calls, (Calls{"SetWeapon(Weapon)", "Play(Attack,0.5)", "Flag(false)", "Spawn(Crate)"}));
    EXPECT_EQ(p->weapon, copy->transform()->Find("Weapon")->gameObject()->GetComponent<ArgWeapon>())
        << "the copy's own weapon";
    // The bool is also the wrong type for the first parameter, but the number of arguments is what
    // gets reported. The four listeners before it are unaffected.
    EXPECT_EQ(log.Count("UI: Button (Button) onClick: ArgProbe.Play: takes 2 arguments, got 1; the call is skipped"),
              1);
  }
}

}  // namespace
