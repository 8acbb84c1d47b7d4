/*
 * Plays clips written as inline JSON and checks the events they fire and the values their tracks
 * write. MakePlayer builds an object with an EventProbe, which records the event functions called
 * on it, and a ClipAnimation that plays the named clip. Assets are added first, then the clip is
 * played and frames of 1/60 s are run, so the expected values follow from the frame count. Tests
 * whose tracks need further components or children make the player without starting it, add those,
 * and call Play themselves.
 */
#include <gtest/gtest.h>

#include "AnimTestSupport.h"
#include "anim/ClipPlayback.h"
#include "engine/ClipAnimation.h"
#include "engine/MeshRenderer.h"
#include "engine/PropertyBinder.h"
#include "engine/ui/Image.h"

using namespace engine;
using animtest::EventProbe;
using Calls = std::vector<std::string>;

namespace {

class ClipAnimationTest : public animtest::AnimFixture {
 protected:
  // An object with a probe and a clip animation whose default clip is `clip`.
  ClipAnimation* MakePlayer(const std::string& clip, bool autoPlay = true) {
    // Replaces the fixture's object and probe, so in a loop over cases every player records into
    // an empty list of its own.
    object = eng.world().CreateObject("Player");
    probe = object->AddComponent<EventProbe>();
    auto* a = object->AddComponent<ClipAnimation>();
    // Automatic play is switched off so that the clip starts only through Play, at a moment the
    // test chooses.
    a->playAutomatically = false;
    a->clip = clip;
    if (autoPlay) a->Play();
    return a;
  }
  GameObject* object = nullptr;
  EventProbe* probe = nullptr;
};

TEST_F(ClipAnimationTest, EventsFireOnceEachInOrderWhenOneFrameCrossesSeveralAndAtTheVeryEnd) {
  struct Case {
    const char* name;
    const char* clip;
    int frames;
    Calls expected;
  };
  // The frame counts fix the expected calls. A frame lasts about 0.0167 s, so the events at 0.01,
  // 0.011 and 0.012 share the first one and must be sorted by time. 21 frames are 0.35 s, which is
  // three full loops of 0.1 s and the start of a fourth. 12 frames are 0.2 s, so the event at 0.05
  // comes twice. Two frames are 0.033 s, which holds six whole loops of 0.005 s.
  const Case cases[] = {
      {"several in the first frame, listed out of order, then one at the end",
       R"({"length": 0.5, "events": [{"time": 0.012, "function": "C"}, {"time": 0.01, "function": "A"},
           {"time": 0.011, "function": "B"}, {"time": 0.5, "function": "End"}]})",
       90, {"A", "B", "C", "End"}},
      {"at the start and at the end of a clip that ends exactly on a frame",
       R"({"length": 0.25, "events": [{"time": 0, "function": "Start"}, {"time": 0.25, "function": "End"}]})", 15,
       {"Start", "End"}},
      {"looping: the end of each loop comes before the start of the next",
       R"({"loop": true, "length": 0.1, "events": [{"time": 0.1, "function": "E"}, {"time": 0, "function": "S"}]})",
       21, {"S", "E", "S", "E", "S", "E", "S"}},
      {"looping: an event past the clip's length never fires",
       R"({"loop": true, "length": 0.1, "events": [{"time": 0.05, "function": "A"}, {"time": 0.15, "function": "B"}]})",
       12, {"A", "A"}},
      {"looping faster than the frame: every loop's event once",
       R"({"loop": true, "length": 0.005, "events": [{"time": 0.005, "function": "E"}]})", 2,
       {"E", "E", "E", "E", "E", "E"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AddAsset(c.name, c.clip);
    MakePlayer(c.name);
    Frames(c.frames);
    EXPECT_EQ(probe->calls, c.expected);
    Frames(30);
    // Only the clips that play once have "End" as their last call. The looping ones go on firing
    // during the extra frames, so their lists cannot be compared again.
    if (c.expected.back() == "End") {
      EXPECT_EQ(probe->calls, c.expected) << "nothing fires after the end";
    }
  }
}

TEST_F(ClipAnimationTest, LoopEndEventFiresWhenAStepEndsExactlyOnTheLoop) {
  // Steps of a binary fraction land exactly on the loop boundary, which 1/60 s frames never do.
  AddAsset("Beat", R"({"loop": true, "length": 0.5, "events": [{"time": 0.5, "function": "E"}, {"time": 0, "function": "S"}]})");
  // The component is left unstarted, so the calls on the probe come from the local ClipPlayback
  // alone, which is stepped by hand without engine frames.
  MakePlayer("Beat", false);
  ClipPlayback playback;
  playback.Start(*probe, library().Clip("Beat"), true, 0, 0);
  for (int i = 0; i < 4; ++i) playback.Step(*probe, 0.25f, 1.0f);
  EXPECT_EQ(probe->calls, (Calls{"S", "E", "S"}));
}

TEST_F(ClipAnimationTest, PlayingTheClipThatPlaysRestartsItFromItsStart) {
  AddAsset("Rise", R"({"length": 1, "tracks": [{"property": "localPosition", "keys": [[0, 0, 0, 0], [1, 0, 6, 0]]}],
                       "events": [{"time": 0, "function": "Start"}]})");
  ClipAnimation* a = MakePlayer("Rise");
  // Half of the one-second clip takes y from 0 halfway to 6, which is 3.
  Frames(30);
  EXPECT_NEAR(object->transform()->localPosition().y, 3, 1e-3);
  a->Play("Rise");
  EXPECT_FLOAT_EQ(a->time(), 0);
  // One frame after the restart y is 6/60 = 0.1. Had the clip gone on from where it was, y would
  // be about 3.1.
  Frames(1);
  EXPECT_NEAR(object->transform()->localPosition().y, 0.1f, 1e-3);
  EXPECT_EQ(probe->calls, (Calls{"Start", "Start"}));
  // The restarted clip has 59 frames left, so 70 take it past its end.
  Frames(70);
  EXPECT_FALSE(a->isPlaying());
  EXPECT_FLOAT_EQ(object->transform()->localPosition().y, 6) << "a clip played once keeps its last pose";
}

TEST_F(ClipAnimationTest, UnknownClipWarnsOnceAndTheClipPlayingGoesOn) {
  AddAsset("Loop", R"({"loop": true, "length": 1, "tracks": [{"property": "localScale.x", "keys": [[0, 1], [1, 2]]}]})");
  ClipAnimation* a = MakePlayer("Loop");
  Frames(1);
  // Asked twice because the warning is given once per missing name, while the return value reports
  // the failure each time.
  EXPECT_FALSE(a->Play("Missing"));
  EXPECT_FALSE(a->Play("Missing"));
  EXPECT_EQ(log.Count("'Missing'"), 1);
  EXPECT_TRUE(a->IsPlaying("Loop"));
}

TEST_F(ClipAnimationTest, FailingEventIsReportedAndTheNextEventStillRuns) {
  AddAsset("Risky", R"({"length": 0.1, "events": [{"time": 0, "function": "Boom"}, {"time": 0.05, "function": "End"}]})");
  MakePlayer("Risky");
  // Ten frames are about 0.167 s, enough to pass both events and the clip's end at 0.1 s.
  Frames(10);
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains("Player")) << "the error names the object";
  EXPECT_TRUE(log.Contains("EventProbe")) << "and the component";
  // "Boom" throws without leaving an entry, so "End" alone shows that the events after it still
  // ran.
  EXPECT_EQ(probe->calls, Calls{"End"});
}

TEST_F(ClipAnimationTest, AlphaTracksFadeARenderersOwnMaterialAndAUiImage) {
  AddAsset("FadeIn", R"({"length": 0.5, "tracks": [{"property": "material.color.a", "keys": [[0, 0], [0.5, 1]]},
                         {"path": "Label", "property": "image.color.a", "keys": [[0, 1], [0.5, 0]]}]})");
  // The shared material starts with alpha 0, the same value as the first key, so any write that
  // reached it would show up as a change.
  Material shared("Overlay");
  shared.SetColor({0, 0, 0, 0});
  // Play is held back until the renderer and the "Label" child exist, since the two tracks write
  // to them.
  ClipAnimation* a = MakePlayer("FadeIn", false);
  auto* renderer = object->AddComponent<MeshRenderer>();
  renderer->SetSharedMaterial(&shared);
  auto* image = eng.world().CreateObject("Label", object->transform())->AddComponent<Image>();
  a->Play();
  // 15 frames are 0.25 s, half of the clip, where the rising and the falling alpha both stand at
  // 0.5.
  Frames(15);
  EXPECT_NEAR(renderer->sharedMaterial()->color().a, 0.5f, 1e-3);
  EXPECT_FLOAT_EQ(shared.color().a, 0) << "the shared material stays as it was";
  EXPECT_NEAR(image->color.a, 0.5f, 1e-3);
}

TEST_F(ClipAnimationTest, RegisteredPropertyBinderAnimatesANewTrackKind) {
  // What the UI toolkit does for its own properties, here on a plain counter.
  struct Dial : Component {
    float value = 0;
  };
  // Adapts one Dial to the track interface, with the single float carried in the x part of the
  // vector. The reference is looked up again on every call: once the component is gone, Get
  // returns false and Set does nothing. The cast relies on the factory below, which stores nothing
  // but a Dial here.
  struct DialProperty : AnimatedProperty {
    Ref<Component> dial;
    bool Get(Vec4& v) const override {
      auto* d = static_cast<Dial*>(dial.Get());
      if (d) v = Vec4(d->value, 0, 0, 0);
      return d != nullptr;
    }
    void Set(const Vec4& v) override {
      if (auto* d = static_cast<Dial*>(dial.Get())) d->value = v.x;
    }
  };
  // Ties the property name used in the clip to a factory. The factory gets the object that the
  // track's path leads to, and returns null when that object has no Dial to animate.
  PropertyBinders::Register("test.dial", {AnimValueType::Float, 1,
                                          [](GameObject& o, const std::string&) -> std::unique_ptr<AnimatedProperty> {
                                            auto* d = o.GetComponent<Dial>();
                                            if (!d) return nullptr;
                                            auto p = std::make_unique<DialProperty>();
                                            p->dial = d;
                                            return p;
                                          }});
  AddAsset("Turn", R"({"length": 1, "tracks": [{"path": "Knob", "property": "test.dial", "keys": [[0, 0], [1, 60]]}]})");
  ClipAnimation* a = MakePlayer("Turn", false);
  auto* dial = eng.world().CreateObject("Knob", object->transform())->AddComponent<Dial>();
  a->Play();
  // Half a second into a track from 0 to 60 over one second gives 30.
  Frames(30);
  EXPECT_NEAR(dial->value, 30, 1e-3);
}

TEST_F(ClipAnimationTest, BadTrackDataIsReportedByFieldAndTheRestOfTheClipPlays) {
  // The second localPosition key has three numbers where a time and three coordinates are needed.
  // That fault is reported as the clip is added; the unknown path and the unknown property are
  // looked for after it has played. The localScale.y track is valid and must still run, reaching 2
  // midway between 1 and 3.
  AddAsset("Mixed", R"({"length": 1, "tracks": [
      {"property": "localPosition", "keys": [[0, 0, 0, 0], [1, 1, 1]]},
      {"property": "localScale.y", "keys": [[0, 1], [1, 3]]},
      {"path": "Nowhere", "property": "localScale.x", "keys": [[0, 1]]},
      {"property": "noSuchProperty", "keys": [[0, 1]]}]})");
  EXPECT_TRUE(log.Contains("Mixed: tracks[0].keys[1]"));
  MakePlayer("Mixed");
  Frames(30);
  EXPECT_TRUE(log.Contains("'Nowhere'"));
  EXPECT_TRUE(log.Contains("noSuchProperty"));
  EXPECT_NEAR(object->transform()->localScale().y, 2, 1e-3);
}

}  // namespace
