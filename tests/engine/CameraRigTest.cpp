/*
 * Checks which virtual camera a CameraBrain makes live and what it then writes to the main camera.
 * The tests set up shots with MakeShot, run engine frames, and read the result from the Camera's
 * transform and field of view. The fixture's brain starts in Cut style, so one frame is enough to
 * reach a new shot; the blend test switches to Linear itself. The last test follows the change
 * notices that go out to code and data listeners.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "AnimTestSupport.h"
#include "engine/Camera.h"
#include "engine/CameraBrain.h"
#include "engine/VirtualCamera.h"

using namespace engine;

namespace {

class CameraRigTest : public animtest::AnimFixture {
 protected:
  void SetUp() override {
    AnimFixture::SetUp();
    GameObject* main = eng.world().CreateObject("Main Camera");
    main->SetTag("MainCamera");
    camera = main->AddComponent<Camera>();
    brain = main->AddComponent<CameraBrain>();
    brain->blendStyle = CameraBlendStyle::Cut;
  }
  // Setting the priority counts as an event of its own, so of two shots made with equal priority
  // the later one wins. Give a shot a higher priority when a test must not depend on that tie
  // rule.
  VirtualCamera* MakeShot(const char* name, Vec3 position, int priority, float fov = 60) {
    GameObject* o = eng.world().CreateObject(name);
    o->transform()->SetPosition(position);
    auto* v = o->AddComponent<VirtualCamera>();
    v->SetPriority(priority);
    v->fieldOfView = fov;
    return v;
  }
  Vec3 CameraPosition() const { return camera->transform()->position(); }

  Camera* camera = nullptr;
  CameraBrain* brain = nullptr;
};

TEST_F(CameraRigTest, BrainShowsTheHighestPriorityAndOnATieTheNewest) {
  VirtualCamera* a = MakeShot("A", {0, 0, 0}, 10);
  VirtualCamera* b = MakeShot("B", {10, 0, 0}, 5);
  Frames(1);
  EXPECT_EQ(brain->activeCamera(), a);
  EXPECT_EQ(CameraPosition(), Vec3(0, 0, 0));
  b->SetPriority(10);
  Frames(1);
  EXPECT_EQ(brain->activeCamera(), b) << "equal priority: the one set last";
  EXPECT_EQ(CameraPosition(), Vec3(10, 0, 0));
  // The value is already 10, yet setting it again makes this camera the newest, so it wins the tie
  // back from the other.
  a->SetPriority(10);
  Frames(1);
  EXPECT_EQ(brain->activeCamera(), a);
  a->SetEnabled(false);
  Frames(1);
  EXPECT_EQ(brain->activeCamera(), b) << "a disabled camera is not live";
  a->SetEnabled(true);
  Frames(1);
  EXPECT_EQ(brain->activeCamera(), a) << "coming live counts as the newest";
}

TEST_F(CameraRigTest, BrainBlendsPositionRotationAndFieldOfViewOverTheBlendTime) {
  brain->blendStyle = CameraBlendStyle::Linear;
  brain->blendTime = 1;
  MakeShot("Opening", {0, 0, 0}, 10, 40);
  VirtualCamera* play = MakeShot("Play", {10, 0, 0}, 5, 80);
  play->transform()->SetEulerAngles({0, 90, 0});
  Frames(1);
  EXPECT_FLOAT_EQ(camera->fieldOfView, 40) << "the first shot is cut to";
  play->SetPriority(20);
  // Thirty frames of 1/60 s are half of the one-second blend, so each value is midway: x from 0 to
  // 10 gives 5, field of view from 40 to 80 gives 60, yaw from 0 to 90 gives 45.
  Frames(30);
  EXPECT_TRUE(brain->isBlending());
  EXPECT_NEAR(CameraPosition().x, 5, 1e-3);
  EXPECT_NEAR(camera->fieldOfView, 60, 1e-3);
  EXPECT_NEAR(camera->transform()->eulerAngles().y, 45, 1e-2);
  Frames(30);
  EXPECT_FALSE(brain->isBlending());
  EXPECT_NEAR(CameraPosition().x, 10, 1e-4);
  EXPECT_FLOAT_EQ(camera->fieldOfView, 80);
}

TEST_F(CameraRigTest, NoiseGainsOfZeroLeaveTheCameraStill) {
  struct Case {
    float amplitude, frequency;
    bool moves;
  };
  const Case cases[] = {{0, 1, false}, {1, 0, false}, {0, 0, false}, {1, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "amplitude " << c.amplitude << ", frequency " << c.frequency);
    // Shots from earlier cases stay in the world, so the priority grows with the case index (100,
    // 101, 102, 103) and the new shot is the live one.
    VirtualCamera* shot = MakeShot("Shaky", {0, 2, -5}, 100 + static_cast<int>(&c - cases));
    shot->noiseProfile = "Default";
    shot->amplitudeGain = c.amplitude;
    shot->frequencyGain = c.frequency;
    // This frame cuts to the new shot before the reference pose is taken; otherwise the cut itself
    // would count as movement.
    Frames(1);
    Vec3 position = CameraPosition();
    Quat rotation = camera->transform()->rotation();
    Frames(20);
    bool moved = CameraPosition() != position || camera->transform()->rotation() != rotation;
    EXPECT_EQ(moved, c.moves);
    EXPECT_EQ(shot->transform()->position(), Vec3(0, 2, -5)) << "noise never builds up on the shot itself";
  }
}

TEST_F(CameraRigTest, ShotFollowsItsTargetAtAWorldOffsetAndLooksAtItsLookAtTarget) {
  GameObject* hero = eng.world().CreateObject("Hero");
  VirtualCamera* shot = MakeShot("Follow", {0, 0, 0}, 10);
  shot->follow = hero;
  shot->followOffset = {0, 6, -8};
  shot->lookAt = hero;
  // The hero moves only after the shot is wired to it, so the shot must pick the position up
  // during the frame: (4, 0, 4) plus the offset (0, 6, -8) is (4, 6, -4).
  hero->transform()->SetPosition({4, 0, 4});
  Frames(1);
  EXPECT_NEAR(glm::distance(CameraPosition(), Vec3(4, 6, -4)), 0, 1e-4);
  Vec3 toHero = glm::normalize(Vec3(4, 0, 4) - CameraPosition());
  EXPECT_NEAR(glm::dot(camera->transform()->forward(), toHero), 1, 1e-4);
}

TEST_F(CameraRigTest, BrainRaisesTheLiveCameraChangeToCodeAndDataListenersInsideTheErrorBoundary) {
  std::vector<std::string> heard;
  auto name = [](VirtualCamera* v) { return v ? v->gameObject()->name() : std::string("none"); };
  // The entry is recorded before the throw, so the failing call for B still shows in the list, and
  // its error must not stop the later frames.
  brain->onCameraActivated.Add(&heard, [&](VirtualCamera* in, VirtualCamera* out) {
    heard.push_back(name(in) + "<-" + name(out));
    if (name(in) == "B") throw std::runtime_error("listener failed");
  });
  GameObject* rig = eng.world().CreateObject("Rig");
  auto* probe = rig->AddComponent<animtest::EventProbe>();
  // The throwing call stands first on purpose of order: "A" can be recorded only if the failure of
  // "Boom" does not end the list.
  brain->cameraActivated = {PersistentCall{rig, "Boom"}, PersistentCall{rig, "A"}};

  VirtualCamera* a = MakeShot("A", {0, 0, 0}, 10);
  Frames(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"A<-none"})) << "the first cut counts";
  EXPECT_EQ(CameraPosition(), Vec3(0, 0, 0)) << "raised after the new view is written";
  Frames(3);
  EXPECT_EQ(heard.size(), 1u) << "nothing while the same camera stays live";
  VirtualCamera* b = MakeShot("B", {10, 0, 0}, 20);
  Frames(1);
  // Both are disabled before the next frame, so the brain does not fall back to A in between.
  // Losing the last live camera raises no notice of its own, and A later comes in with no outgoing
  // camera.
  b->SetEnabled(false);
  a->SetEnabled(false);
  Frames(2);
  a->SetEnabled(true);
  Frames(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"A<-none", "B<-A", "A<-none"})) << "after a time without a live camera";
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"A", "A", "A"})) << "data listeners run each time";
  // One error for each of the three activations: A, then B, then A again.
  EXPECT_EQ(log.Count("Error in Rig (EventProbe.Boom)"), 3);
  EXPECT_EQ(log.Count("listener failed"), 1);
}

}  // namespace
