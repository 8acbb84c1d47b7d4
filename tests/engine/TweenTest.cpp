/*
 * Checks the tween engine by running it frame by frame at a fixed 1/60 s and comparing values,
 * callback counts and callback frames with numbers worked out by hand. A tween reads its start
 * through a getter when it starts, writes through a setter during the frame's animation step, and
 * reports through callbacks that note the frame or bump a counter. Sequences put tweens, waits and
 * callbacks on one timeline. Because time moves only when a test runs a frame, half a second is
 * exactly 30 frames and expectations can name absolute frames. Callbacks and setters capture test
 * locals by reference, so those locals must stay alive while frames run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Material.h"
#include "engine/Tweens.h"

using namespace engine;

namespace {

// Frame length of a default Engine. A duration of n * kFrame ends on the tween's n-th advance.
constexpr float kFrame = 1.0f / 60.0f;

/// Game code around the frame: runs hooks in Update and LateUpdate.
class Hooks : public Component {
 public:
  // An empty hook is skipped, so a test sets only the one it needs, at any time after the
  // component is added.
  std::function<void()> onUpdate, onLateUpdate;
  void Update() override {
    if (onUpdate) onUpdate();
  }
  void LateUpdate() override {
    if (onLateUpdate) onLateUpdate();
  }
};

/// Stands in for the animators, which run before tweens in the animation step.
class EarlyAnimationHook : public EngineSystem {
 public:
  std::function<void()> onAnimate;
  // The negative order puts this hook ahead of the tween pass, so a tween made in it already
  // exists when the tweens of that frame advance.
  int order() const override { return -500; }
  void OnAnimate(float) override {
    if (onAnimate) onAnimate();
  }
};

/// 0 -> 60 linearly per second: the value is the number of frames advanced.
Tween Counter(float& value, float duration = 1.0f) {
  // Scaling the end value with the duration keeps the slope at one per frame: 0.5 s gives 0 to 30
  // over 30 frames. This holds only if value is 0 when the tween starts.
  return Tweens::To([&value] { return value; }, [&value](float v) { value = v; }, 60.0f * duration, duration)
      .SetEase(Ease::Linear);
}

// Each test gets a new engine at frame 0, so the frame numbers in the expectations are absolute.
class TweenTest : public ::testing::Test {
 protected:
  // Takes an absolute frame number, not a count of frames to add. Does nothing if that frame has
  // already been reached.
  void RunTo(uint64_t frame) {
    while (eng.time().frameCount < frame) eng.RunFrame();
  }
  // Read inside a callback, this is already the number of the frame being run: a callback in the
  // very first frame sees 1.
  uint64_t frame() const { return eng.time().frameCount; }

  Engine eng;
  LogCapture log;
};

TEST_F(TweenTest, DelayedTweenStartsReadsItsStartAndCompletesOnExactFrames) {
  float value = 0;
  int setterCalls = 0;
  uint64_t startFrame = 0, completeFrame = 0;
  int completions = 0;
  // 0.2 s of delay is 12 frames and 0.5 s of movement is 30, so the start falls on frame 12 and
  // completion on frame 42.
  Tween t = Tweens::To([&] { return value; },
                       [&](float v) {
                         value = v;
                         ++setterCalls;
                       },
                       10.0f, 0.5f)
                .SetEase(Ease::Linear)
                .SetDelay(0.2f)
                .OnStart([&] { startFrame = frame(); })
                .OnComplete([&] {
                  completeFrame = frame();
                  ++completions;
                });

  // One frame short of the delay: neither the setter nor OnStart may have run yet.
  RunTo(11);
  EXPECT_EQ(setterCalls, 0);
  EXPECT_EQ(startFrame, 0u);
  value = 4;  // moved by game code during the delay: the tween starts from here

  RunTo(12);  // 12 frames = the 0.2 s delay
  EXPECT_EQ(startFrame, 12u);
  // No movement time has passed at the end of the delay, so the value is still the start it has
  // just read.
  EXPECT_FLOAT_EQ(value, 4);
  RunTo(27);
  // 15 of the 30 moving frames are done: 4 + 6 * 0.5 = 7. Had the start been read at creation,
  // this would be 5.
  EXPECT_NEAR(value, 4 + 6 * 15.0f / 30, 1e-4);
  RunTo(41);
  EXPECT_TRUE(t.isActive());
  EXPECT_EQ(completions, 0);
  RunTo(42);  // + 30 frames of 0.5 s
  EXPECT_EQ(completeFrame, 42u);
  // Compared exactly, because the last write has to be the end value itself and not a sum with
  // rounding error.
  EXPECT_EQ(value, 10.0f);
  EXPECT_FALSE(t.isActive());

  // A dead handle does nothing.
  t.SetDelay(1).OnComplete([&] { ++completions; }).Kill(true);
  t.Complete();
  // Runs well past the end so that a tween revived by the dead handle would have time to show up
  // as a second completion.
  RunTo(60);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(value, 10.0f);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST(Ease, EveryCurveRunsFromZeroToOne) {
  // Walks the enum by number, so it relies on the curves having consecutive values from Linear to
  // InOutBounce. A curve added outside that range is not covered.
  for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
    SCOPED_TRACE(e);
    EXPECT_NEAR(Evaluate(static_cast<Ease>(e), 0.0f), 0.0f, 1e-6);
    EXPECT_NEAR(Evaluate(static_cast<Ease>(e), 1.0f), 1.0f, 1e-6);
  }
}

TEST(Ease, CurvesMatchTheirFormulas) {
  struct Case {
    Ease ease;
    float t, expected;
  };
  // The in-out curves are probed at a quarter or three quarters because they all pass through 0.5
  // at half way, which would not tell them apart. In and out forms mirror each other: InBounce at
  // 0.5 is 1 - 0.765625 = 0.234375.
  const Case cases[] = {
      {Ease::Linear, 0.25f, 0.25f},         {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},         {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},     {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},       {Ease::InOutCubic, 0.75f, 0.9375f},
      {Ease::InQuart, 0.5f, 0.0625f},       {Ease::OutQuart, 0.5f, 0.9375f},
      {Ease::InQuint, 0.5f, 0.03125f},      {Ease::InSine, 0.5f, 0.2928932f},
      {Ease::OutSine, 0.5f, 0.7071068f},    {Ease::InOutSine, 0.25f, 0.1464466f},
      {Ease::InExpo, 0.5f, 0.03125f},       {Ease::OutExpo, 0.5f, 0.96875f},
      {Ease::OutCirc, 0.5f, 0.8660254f},    {Ease::InBack, 0.5f, -0.0876975f},
      {Ease::OutBack, 0.5f, 1.0876975f},    {Ease::InOutBack, 0.25f, -0.0996818f},
      {Ease::OutElastic, 0.5f, 1.015625f},  {Ease::InElastic, 0.75f, 0.0883883f},
      {Ease::OutBounce, 0.5f, 0.765625f},   {Ease::InBounce, 0.5f, 0.234375f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ease));
    EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5);
  }
  EXPECT_NEAR(Evaluate(Ease::OutBack, 0.5f, 0.0f), 0.875f, 1e-6);  // no overshoot: out-cubic
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
  float value = 0;
  Tweens::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 0.5f);
  RunTo(15);
  // Half way, out-quad gives 1 - 0.5 * 0.5 = 0.75, where a linear default would give 0.5.
  EXPECT_NEAR(value, 0.75f, 1e-5);
}

TEST_F(TweenTest, OutBackOvershootsByItsSetting) {
  struct Case {
    float overshoot, peak;
  };
  // With overshoot 3 the curve tops out half way, at frame 30: 1 - 4 * 0.125 + 3 * 0.25 = 1.25.
  // With 0 it never passes its end value, so the peak is the end itself.
  for (Case c : {Case{kDefaultOvershoot, 1.1000041f}, Case{3.0f, 1.25f}, Case{0.0f, 1.0f}}) {
    SCOPED_TRACE(c.overshoot);
    GameObject* o = eng.world().CreateObject("Bar");
    Tweens::MoveY(o->transform(), 1.0f, 1.0f).SetEase(Ease::OutBack, c.overshoot);
    float peak = 0;
    for (int i = 0; i < 60; ++i) {
      eng.RunFrame();
      // The peak is sampled once per frame and can miss the true top slightly, hence the loose
      // tolerance below.
      peak = std::max(peak, o->transform()->position().y);
    }
    EXPECT_NEAR(peak, c.peak, 1e-3);
    // However far the curve overshoots, the tween must settle exactly on its end value.
    EXPECT_EQ(o->transform()->position().y, 1.0f);
  }
}

TEST_F(TweenTest, LoopsRestartYoyoAndIncrement) {
  // 0 -> 1 over 30 frames, out-quad: 0.75 at half way.
  struct Case {
    const char* name;
    int loops;
    LoopType type;
    float at15, at30, at45, at60;
    uint64_t completeFrame;
    float final;
  };
  // At frame 30 a restarting tween already shows the start of its second pass (0), while its last
  // pass stays at the end (1). The way back of a yoyo retraces the same curve, so frame 45 gives
  // 0.75 again and not 0.25. Incremental starts its second pass from 1, which gives 1 + 0.75 at
  // frame 45.
  const Case cases[] = {
      {"yoyo there and back", 2, LoopType::Yoyo, 0.75f, 1.0f, 0.75f, 0.0f, 60, 0.0f},
      {"yoyo three ways", 3, LoopType::Yoyo, 0.75f, 1.0f, 0.75f, 0.0f, 90, 1.0f},
      {"restart", 2, LoopType::Restart, 0.75f, 0.0f, 0.75f, 1.0f, 60, 1.0f},
      {"incremental", 2, LoopType::Incremental, 0.75f, 1.0f, 1.75f, 2.0f, 60, 2.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Tweens made from here on are advanced by this engine and not by the fixture's, so each case
    // starts again at frame 0.
    Engine e;
    float value = 0;
    uint64_t completedAt = 0;
    int completions = 0;
    Tweens::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 0.5f)
        .SetLoops(c.loops, c.type)
        .OnComplete([&] {
          completedAt = e.time().frameCount;
          ++completions;
        });
    const float expected[] = {c.at15, c.at30, c.at45, c.at60};
    for (int i = 0; i < 4; ++i) {
      e.RunFrames(15);
      EXPECT_NEAR(value, expected[i], 1e-5) << "frame " << e.time().frameCount;
    }
    // Goes on to frame 100, past the longest case (90), to show that OnComplete fires once for the
    // whole tween and not once per loop.
    e.RunFrames(40);
    EXPECT_EQ(completedAt, c.completeFrame);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(value, c.final);
  }
}

TEST_F(TweenTest, SequenceHoldsItsIntervalAndReadsLaterStartsWhenReached) {
  GameObject* exitObject = eng.world().CreateObject("Exit");
  exitObject->transform()->SetPosition({0, 5, 0});
  float lid = 0;
  std::vector<std::string> events;
  // Builds a callback that notes a label with the frame in which it runs. The label is captured by
  // value because the parameter is gone by the time the callback is called.
  auto at = [&](const char* what) { return [&, what] { events.push_back(what + std::to_string(frame())); }; };

  Tween drop = Tweens::MoveY(exitObject->transform(), 0.0f, 0.5f).SetEase(Ease::Linear).OnComplete(at("drop@"));
  Sequence s = Tweens::Sequence();
  // Join runs the scale alongside the drop, so it adds no length: 0.5 + 2 + 0.5 = 3 s. The lid
  // tween therefore begins at frame 150 and the sequence ends at frame 180.
  s.Append(drop)
      .Join(Tweens::ScaleY(exitObject->transform(), 2.0f, 0.5f).OnComplete(at("grow@")))
      .AppendInterval(2.0f)
      .AppendCallback(at("open@"))
      .Append(Tweens::To([&] { return lid; }, [&](float v) { lid = v; }, 1.0f, 0.5f).OnStart(at("lid@")))
      .OnStart(at("start@"))
      .OnComplete(at("done@"));
  EXPECT_FLOAT_EQ(s.length(), 3.0f);

  RunTo(15);
  EXPECT_NEAR(exitObject->transform()->position().y, 2.5f, 1e-4);
  RunTo(100);
  lid = 0.3f;  // the last tween reads its start when the timeline reaches it
  RunTo(149);
  // Frame 149 is the last frame of the interval, so neither the callback after it nor the lid
  // tween may have fired.
  EXPECT_EQ(events, (std::vector<std::string>{"start@1", "drop@30", "grow@30"}));
  RunTo(165);
  // 15 of the lid's 30 frames with the default out-quad, from the late start value: 0.3 + 0.7 *
  // 0.75 = 0.825.
  EXPECT_NEAR(lid, 0.3f + 0.7f * 0.75f, 1e-4);
  RunTo(200);
  EXPECT_EQ(events, (std::vector<std::string>{"start@1", "drop@30", "grow@30", "open@150", "lid@150", "done@180"}));
  EXPECT_EQ(exitObject->transform()->position().y, 0.0f);
  EXPECT_EQ(lid, 1.0f);
  EXPECT_FALSE(s.isActive());
  // The handle of a tween placed in a sequence ends along with the sequence.
  EXPECT_FALSE(drop.isActive());
}

TEST_F(TweenTest, SequenceLoopsRewindOrPlayBack) {
  // A 15-frame wait, a linear 0 -> 1 tween of 15 frames and a callback, played twice.
  struct Case {
    LoopType type;
    float at10, at25, at40, at55, final;
    int callbacks;
  };
  // One pass is 30 frames. Frame 25 is 10 of 15 frames into the tween: 2/3. At frame 40 a
  // restarted pass is back in its wait (0), while a yoyo stands at 60 - 40 = 20 on the timeline:
  // 5/15 = 1/3. The callback sits at the turning point, so the yoyo fires it once and not once per
  // direction.
  const Case cases[] = {
      {LoopType::Restart, 0.0f, 2 / 3.0f, 0.0f, 2 / 3.0f, 1.0f, 2},
      {LoopType::Yoyo, 0.0f, 2 / 3.0f, 1 / 3.0f, 0.0f, 0.0f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    Engine e;
    float value = 0;
    int callbacks = 0, completions = 0;
    Sequence s = Tweens::Sequence();
    s.AppendInterval(0.25f)
        .Append(Tweens::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 0.25f).SetEase(Ease::Linear))
        .AppendCallback([&] { ++callbacks; })
        .SetLoops(2, c.type)
        .OnComplete([&] { ++completions; });
    const std::pair<uint64_t, float> expected[] = {{10, c.at10}, {25, c.at25}, {40, c.at40}, {55, c.at55}};
    for (auto [at, v] : expected) {
      while (e.time().frameCount < at) e.RunFrame();
      EXPECT_NEAR(value, v, 1e-4) << "frame " << at;
    }
    e.RunFrames(30);
    EXPECT_EQ(value, c.final);
    EXPECT_EQ(callbacks, c.callbacks);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(s.isActive());
  }
}

TEST_F(TweenTest, KillTweensOfATargetWithAndWithoutCompletion) {
  for (bool complete : {false, true}) {
    SCOPED_TRACE(complete);
    Engine e;
    GameObject* a = e.world().CreateObject("A");
    GameObject* b = e.world().CreateObject("B");
    std::vector<std::string> events;
    // Like the label builder of the sequence test, but without frame numbers, since only the order
    // of events matters here.
    auto note = [&](const char* what) { return [&, what] { events.emplace_back(what); }; };
    Tweens::MoveY(a->transform(), 1.0f, 1.0f).OnStart(note("moveStart")).OnComplete(note("move"));
    // Still in its delay when killed: completing it skips its start callback.
    Tweens::ScaleX(a->transform(), 3.0f, 1.0f).SetDelay(1.0f).OnStart(note("scaleStart")).OnComplete(note("scale"));
    // The explicit target makes this a sequence of B, so killing A's tweens removes only the
    // nested one and leaves the timeline running.
    Sequence s = Tweens::Sequence().SetTarget(b);
    s.Append(Tweens::LocalMoveZ(a->transform(), 2.0f, 1.0f).OnComplete(note("nested")))
        .AppendCallback(note("seqCallback"))
        .OnComplete(note("seq"));
    Tweens::MoveY(b->transform(), 1.0f, 1.0f);
    e.RunFrames(15);
    const float yAtKill = a->transform()->position().y;
    // Drops the moveStart note, so that what follows comes from the kill alone.
    events.clear();

    // Counts the move, the delayed scale and the nested tween, but not the sequence. The kill
    // names the transform and the next check names the object: both stand for the same target.
    EXPECT_EQ(Tweens::Kill(a->transform(), complete), 3);
    EXPECT_FALSE(Tweens::IsTweening(a));
    if (complete) {
      // Completion callbacks run in the order the tweens were made, and scaleStart is absent
      // because the scale was still waiting.
      EXPECT_EQ(events, (std::vector<std::string>{"move", "scale", "nested"}));
      EXPECT_EQ(a->transform()->position().y, 1.0f);
      EXPECT_EQ(a->transform()->localScale().x, 3.0f);
      EXPECT_EQ(a->transform()->localPosition().z, 2.0f);
    } else {
      EXPECT_TRUE(events.empty());
      EXPECT_EQ(a->transform()->position().y, yAtKill);
      EXPECT_EQ(a->transform()->localScale().x, 1.0f);
    }
    const Vec3 aAfterKill = a->transform()->localPosition();
    events.clear();
    // Past the 60-frame length of the sequence: it keeps its timing after losing a tween, and A
    // must not move any more.
    e.RunFrames(90);
    EXPECT_EQ(a->transform()->localPosition(), aAfterKill);
    // The sequence lost its tween of A and goes on with the rest.
    EXPECT_EQ(events, (std::vector<std::string>{"seqCallback", "seq"}));
    EXPECT_EQ(b->transform()->position().y, 1.0f);
  }
}

TEST_F(TweenTest, CompletingEndlessLoopsStopsAtALoopEndAndSparesTweensMadeByCallbacks) {
  GameObject* o = eng.world().CreateObject("Pulse");
  Material mat("Ceiling");
  int completions = 0;
  Tween follow;
  // The callback makes a new tween on the same object while that object's tweens are being killed.
  // The kill must neither count it nor end it.
  Tweens::Scale(o->transform(), 2.0f, 0.5f).SetLoops(-1, LoopType::Yoyo).OnComplete([&] {
    ++completions;
    follow = Tweens::MoveX(o->transform(), 1.0f, 1.0f);
  });
  Sequence s = Tweens::Sequence();
  // This sequence holds nothing but a tween of mat and has no target of its own, so killing by mat
  // completes the sequence itself.
  s.Append(Tweens::Fade(&mat, 0.0f, 0.5f)).SetLoops(-1).OnComplete([&] { ++completions; });
  RunTo(45);  // both half way through their second loop

  EXPECT_EQ(Tweens::Kill(o, true), 1);
  EXPECT_EQ(Tweens::Kill(&mat, true), 1);
  EXPECT_EQ(completions, 2);
  // At frame 45 the yoyo was on its way back to 1, yet completing it lands on the end value 2.
  EXPECT_EQ(o->transform()->localScale(), Vec3(2, 2, 2));
  EXPECT_EQ(mat.color().a, 0.0f);
  EXPECT_TRUE(follow.isActive());
  // The follow-up tween was made after frame 45 and lasts 60 frames, so it arrives at frame 105.
  RunTo(105);
  EXPECT_EQ(o->transform()->position().x, 1.0f);
  EXPECT_EQ(completions, 2);
}

TEST_F(TweenTest, KillingFromInsideCallbacksIsSafe) {
  GameObject* c = eng.world().CreateObject("C");
  float a = 0, b = 0;
  int cCompletions = 0, bCalls = 0;
  Tween tb;
  // Made before tb and therefore advanced before it in each frame. In frame 10 its callback kills
  // tb before tb has its turn, so tb's setter runs in frames 1 to 9 only.
  Tween ta = Counter(a, 10 * kFrame);
  tb = Tweens::To([&] { return b; },
                  [&](float v) {
                    b = v;
                    ++bCalls;
                  },
                  100.0f, 1.0f)
           .OnComplete([] { FAIL() << "killed tween completed"; });
  Tweens::MoveX(c->transform(), 5.0f, 1.0f).OnComplete([&] {
    ++cCompletions;
    Tweens::Kill(c, true);  // re-entrant: it is already completing
  });
  ta.OnComplete([&] {
    tb.Kill();  // made after ta: must not advance any more this frame
    Tweens::Kill(c, true);
    ta.Kill();  // itself, while its own callback runs
  });
  // A tween that kills itself as it starts never writes a value.
  float untouched = 7;
  // Declared before it is assigned so that the callback can capture the variable and find the
  // finished handle in it when it runs.
  Tween self;
  self = Tweens::To([&] { return untouched; }, [&](float v) { untouched = v; }, 0.0f, 1.0f).OnStart([&] {
    self.Kill();
  });
  // A sequence whose callback kills it runs nothing after it.
  float late = 0;
  Sequence s = Tweens::Sequence();
  // The interval ends after 6 frames. The callback then kills the sequence, so the counter behind
  // it never writes to late.
  s.AppendInterval(0.1f).AppendCallback([&] { s.Kill(); }).Append(Counter(late));

  RunTo(10);
  EXPECT_EQ(bCalls, 9);
  EXPECT_EQ(cCompletions, 1);
  // The kill with completion puts the object at its end at once, in frame 10 of a 60-frame move.
  EXPECT_EQ(c->transform()->position().x, 5.0f);
  RunTo(100);
  EXPECT_EQ(bCalls, 9);
  EXPECT_EQ(untouched, 7.0f);
  EXPECT_EQ(late, 0.0f);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST(TweenFrames, TweenMadeDuringTheAnimationStepFirstAdvancesNextFrame) {
  enum class Where { BetweenFrames, Update, AnimationEvent, TweenCallback, LateUpdate };
  // A tween made in frame 3, and how many frames it has advanced after frames 3 and 4.
  struct Case {
    const char* name;
    Where where;
    float after3, after4;
  };
  // Update comes before the tween pass, so a tween made there advances in the same frame. One made
  // during the animation step waits for the next frame, even if it was made ahead of the tween
  // pass, and LateUpdate comes after that pass.
  const Case cases[] = {
      {"between frames", Where::BetweenFrames, 1, 2},   {"Update", Where::Update, 1, 2},
      {"animation event", Where::AnimationEvent, 0, 1}, {"tween callback", Where::TweenCallback, 0, 1},
      {"LateUpdate", Where::LateUpdate, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine eng;
    auto hookSystem = std::make_unique<EarlyAnimationHook>();
    // The plain pointer is taken before ownership moves to the engine, because the unique_ptr is
    // empty afterwards.
    EarlyAnimationHook* early = hookSystem.get();
    eng.AddSystem(std::move(hookSystem), typeid(EarlyAnimationHook));
    Hooks* hooks = eng.world().CreateObject("Hooks")->AddComponent<Hooks>();
    float value = 0, helper = 0;
    auto make = [&] {
      // The hooks run in every frame, so this check keeps them from making a new counter each
      // time.
      if (eng.time().frameCount == 3) Counter(value);
    };
    switch (c.where) {
      case Where::Update: hooks->onUpdate = make; break;
      case Where::LateUpdate: hooks->onLateUpdate = make; break;
      case Where::AnimationEvent: early->onAnimate = make; break;
      // The helper lasts three frames, so its completion callback runs inside the tween pass of
      // frame 3.
      case Where::TweenCallback: Counter(helper, 3 * kFrame).OnComplete(make); break;
      case Where::BetweenFrames: break;
    }
    eng.RunFrames(2);
    // Made after two full frames, so frame 3 is its first advance.
    if (c.where == Where::BetweenFrames) Counter(value);
    eng.RunFrame();
    EXPECT_NEAR(value, c.after3, 1e-4);
    eng.RunFrame();
    EXPECT_NEAR(value, c.after4, 1e-4);
  }
}

TEST_F(TweenTest, TimingSettingsAfterTheFirstAdvanceAreIgnoredButCallbacksAttach) {
  float value = 0;
  bool completed = false;
  Tween t = Counter(value, 0.5f);
  eng.RunFrame();
  t.SetDelay(5.0f).SetLoops(3).OnComplete([&] { completed = true; });
  // One warning each for SetDelay and SetLoops; attaching OnComplete is still allowed and logs
  // nothing.
  EXPECT_EQ(log.Count("after the tween's first advance is ignored"), 2);
  // 0.5 s is 30 frames. Had the delay or the loops been accepted, the tween would still be running
  // here.
  RunTo(30);
  EXPECT_TRUE(completed);
  EXPECT_NEAR(value, 30, 1e-4);
}

TEST_F(TweenTest, DestroyedTargetOrOwnerKillsTheTweenWithoutCallbacks) {
  GameObject* victim = eng.world().CreateObject("Victim");
  GameObject* keeper = eng.world().CreateObject("Keeper");
  Hooks* owner = eng.world().CreateObject("Owner")->AddComponent<Hooks>();
  int callbacks = 0, setterCalls = 0, ownedCalls = 0;
  auto count = [&] { ++callbacks; };
  float unused = 0;

  Tween move = Tweens::MoveY(victim->transform(), 3.0f, 1.0f).OnComplete(count);
  // The setter touches nothing the engine can see, so the victim is passed explicitly to tie the
  // tween's life to it.
  Tween value = Tweens::To(
                    victim, [] { return 0.0f; }, [&](float) { ++setterCalls; }, 1.0f, 1.0f)
                    .OnComplete(count);
  Tween owned = Tweens::To([&] { return unused; }, [&](float) { ++ownedCalls; }, 1.0f, 1.0f)
                    .SetOwner(owner)
                    .OnComplete(count);
  // A sequence of the victim alone dies with it; one with its own target plays on without it.
  Sequence victims = Tweens::Sequence();
  victims.Append(Tweens::ScaleY(victim->transform(), 2.0f, 0.5f)).AppendCallback(count).OnComplete(count);
  int keeperCallbacks = 0;
  Sequence kept = Tweens::Sequence().SetTarget(keeper);
  kept.Append(Tweens::LocalMoveX(victim->transform(), 2.0f, 0.5f).OnComplete(count))
      .AppendCallback([&] { ++keeperCallbacks; })
      .OnComplete([&] { ++keeperCallbacks; });

  RunTo(5);
  // Destruction takes effect at the end of a frame, so the tweens still advance in frame 6. That
  // is why both setter counts below are 6 and not 5.
  Destroy(victim);  // gone at the end of frame 6
  Destroy(owner->gameObject());
  RunTo(6);
  EXPECT_TRUE(move.isActive());  // still there until the frame ends
  RunTo(120);
  EXPECT_FALSE(move.isActive());
  EXPECT_FALSE(value.isActive());
  EXPECT_FALSE(owned.isActive());
  EXPECT_FALSE(victims.isActive());
  EXPECT_EQ(callbacks, 0);
  EXPECT_EQ(setterCalls, 6);
  EXPECT_EQ(ownedCalls, 6);
  // One from the callback on the timeline and one from the sequence's own completion, both after
  // the victim's tween has dropped out.
  EXPECT_EQ(keeperCallbacks, 2);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(TweenTest, GameCodeErrorsAreLoggedOnceAndTheFrameGoesOn) {
  GameObject* thrower = eng.world().CreateObject("Thrower");
  float after = 0;
  int setterCalls = 0;
  bool completed = false;
  // An error in OnStart does not end the tween: it still moves to 1 and completes at frame 30.
  Tweens::MoveX(thrower->transform(), 1.0f, 0.5f)
      .OnStart([] { throw std::runtime_error("start failed"); })
      .OnComplete([&] { completed = true; });
  // A throwing setter ends its tween after one error line.
  Tween broken = Tweens::To(
                     thrower, [] { return 0.0f; },
                     [&](float) {
                       ++setterCalls;
                       throw std::runtime_error("setter failed");
                     },
                     1.0f, 0.5f)
                     .OnComplete([&] { completed = false; });
  Counter(after);  // made last: still advances in the frames where the others throw

  RunTo(40);
  EXPECT_EQ(log.Count("Error in Thrower (tween OnStart): start failed"), 1);
  EXPECT_EQ(log.Count("Error in Thrower (tween setter): setter failed"), 1);
  // The total guards against further error lines, such as the same failure logged again in each
  // frame.
  EXPECT_EQ(log.Count(LogLevel::Error), 2);
  EXPECT_EQ(setterCalls, 1);
  EXPECT_FALSE(broken.isActive());
  EXPECT_TRUE(completed);
  EXPECT_EQ(thrower->transform()->position().x, 1.0f);
  EXPECT_NEAR(after, 40, 1e-4);
}

TEST_F(TweenTest, OneAxisTweensWriteOnlyTheirAxisOnInactiveObjectsToo) {
  GameObject* parent = eng.world().CreateObject("Parent");
  // The offset separates world from local: reaching world y 0 under this parent means a local y of
  // -20.
  parent->transform()->SetPosition({10, 20, 30});
  GameObject* o = eng.world().CreateObject("Door", parent->transform());
  Hooks* mover = eng.world().CreateObject("Mover")->AddComponent<Hooks>();
  // The mover is not a child of this parent, so its Update goes on running.
  parent->SetActive(false);  // tweens ignore the active flag

  Tweens::MoveY(o->transform(), 0.0f, 0.5f);       // world y, under an offset parent
  Tweens::LocalMoveX(o->transform(), 4.0f, 0.5f);  // local x
  Tweens::ScaleY(o->transform(), 3.0f, 0.5f);
  // Meanwhile game code drives the other axes every frame.
  mover->onUpdate = [&] {
    // Adds 1 to z in each of 30 frames, giving 30 for position and 1 + 30 = 31 for scale. A tween
    // that wrote back a whole vector kept from its start would wipe out these steps.
    Vec3 local = o->transform()->localPosition();
    local.z += 1;
    o->transform()->SetLocalPosition(local);
    Vec3 scale = o->transform()->localScale();
    scale.z += 1;
    o->transform()->SetLocalScale(scale);
  };
  RunTo(30);
  EXPECT_NEAR(o->transform()->position().y, 0.0f, 1e-4);
  EXPECT_NEAR(o->transform()->localPosition().x, 4.0f, 1e-5);
  EXPECT_NEAR(o->transform()->localPosition().z, 30.0f, 1e-4);
  EXPECT_EQ(o->transform()->localScale(), Vec3(1, 3, 31));
}

TEST_F(TweenTest, MaterialAlphaAndNamedFloat) {
  Material mat("BrokenGray");
  mat.SetColor({0.2f, 0.4f, 0.6f, 1.0f});
  mat.SetFloat("_Fadeness", 0.0f);
  Tweens::Fade(&mat, 0.0f, 0.5f);
  Tweens::Float(&mat, "_Fadeness", 1.0f, 1.0f);
  RunTo(30);
  // The fade is finished after 30 frames and has changed alpha only; the colour channels keep
  // their values.
  EXPECT_EQ(mat.color(), Color(0.2f, 0.4f, 0.6f, 0.0f));
  EXPECT_NEAR(mat.GetFloat("_Fadeness"), 0.75f, 1e-5);
  // Only the named float is left to kill, since the fade ended by itself. It was half way through
  // its 60 frames, at 0.75.
  EXPECT_EQ(Tweens::Kill(&mat, true), 1);
  EXPECT_EQ(mat.GetFloat("_Fadeness"), 1.0f);
}

TEST_F(TweenTest, KeptTweenRestartsFromItsStartValues) {
  GameObject* o = eng.world().CreateObject("Pulse");
  int completions = 0;
  // Without auto-kill the handle outlives completion at frame 15, which is what lets Restart work
  // at frame 20.
  Tween pulse = Tweens::Scale(o->transform(), 2.0f, 0.25f).SetAutoKill(false).OnComplete([&] { ++completions; });
  RunTo(20);
  EXPECT_TRUE(pulse.isComplete());
  EXPECT_EQ(o->transform()->localScale(), Vec3(2, 2, 2));
  pulse.Restart();
  // Restart writes the start value back at once, without waiting for a frame.
  EXPECT_EQ(o->transform()->localScale(), Vec3(1, 1, 1));
  // 15 frames from the restart at frame 20 bring the second completion.
  RunTo(35);
  EXPECT_EQ(completions, 2);
  EXPECT_TRUE(pulse.isActive());
  // A kept tween stays active even when complete, so it has to be killed by hand.
  pulse.Kill();
  EXPECT_FALSE(pulse.isActive());
}

TEST_F(TweenTest, EmptyTargetsRaiseEngineErrors) {
  EXPECT_THROW(Tweens::MoveY(nullptr, 1.0f, 1.0f), EngineError);
  EXPECT_THROW(Tweens::Fade(nullptr, 0.0f, 1.0f), EngineError);
  // The error must be raised before anything is registered, leaving no half-made tween behind.
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}


}  // namespace
