/*
 * Drives a camera rig through switches, shakes, zooms, background colours and the ceiling check,
 * then reads back priorities, noise gains, fields of view and hidden tops. These features share
 * the rig's current camera, so a switch during a shake or a zoom's delay changes which camera the
 * effect ends on. A switch sets priorities at once, but the brain's active camera is read only
 * after a frame has run. The first tests use a small rig from the shared fixture, one loads the
 * shipped game scene, and the last ones add a followed character with ceiling pieces above it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/BoxCollider.h"
#include "engine/Engine.h"
#include "engine/Layers.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/SceneLoader.h"
#include "engine/Tweens.h"
#include "framework/Managers.h"
#include "game/GameLibrary.h"
#include "game/GameManager.h"
#include "tests/player/CameraRigFixture.h"
#include "world/Top.h"

namespace {

using Define::MapColor;
using engine::VirtualCamera;

class CameraControllerTest : public camtest::CameraRigFixture {
 protected:
  void SetUp() override { rig = MakeRig(); }
  static void SetGains(VirtualCamera* vc, float a, float f) {
    vc->amplitudeGain = a;
    vc->frequencyGain = f;
  }
  // Still means both noise gains are exactly zero; the label tells which camera failed.
  static void ExpectStill(VirtualCamera* vc, const char* what) {
    EXPECT_EQ(vc->amplitudeGain, 0) << what;
    EXPECT_EQ(vc->frequencyGain, 0) << what;
  }
  CameraController* rig = nullptr;
};

// The rig registers itself on creation, without the game manager's Init being called here; the
// opening camera already has priority 1 before the first frame.
TEST_F(CameraControllerTest, CreationShowsTheOpeningCameraAndRegistersWithTheGameManager) {
  EXPECT_EQ(Managers::Game().camController.Get(), rig);
  EXPECT_EQ(rig->currentVirtualCamera.Get(), rig->openingCam.Get());
  EXPECT_EQ(rig->openingCam->priority(), 1);
  Frames(1);
  EXPECT_EQ(rig->brain->activeCamera(), rig->openingCam.Get());

  // Init fills an empty reference from "@Cameras" and leaves a set one alone.
  Managers::Game().camController.Reset();
  Managers::Game().Init();
  // The reference was emptied above, so finding the same rig again proves that Init looked it up.
  EXPECT_EQ(Managers::Game().camController.Get(), rig);
}

// Both cameras get non-zero gains first, so the zeros checked after the switch must come from the
// switch itself.
TEST_F(CameraControllerTest, SwitchingGivesTheNewCameraPriorityOneTheOldZeroAndStillsBoth) {
  VirtualCamera* opening = rig->openingCam.Get();
  VirtualCamera* player = rig->playerCam.Get();
  SetGains(opening, 2, 2);
  SetGains(player, 3, 3);  // authored noise does not show until a shake asks for it
  rig->SetCurrentVirtualCamera(player);
  EXPECT_EQ(player->priority(), 1);
  EXPECT_EQ(opening->priority(), 0);
  ExpectStill(opening, "the camera left");
  ExpectStill(player, "the camera made live");
  Frames(1);
  EXPECT_EQ(rig->brain->activeCamera(), player);

  // On the second call the old and the new camera are the same one. Lowering the old after raising
  // the new would leave it at priority 0, so this pins the order.
  rig->SetZoomIn();
  rig->SetZoomIn();  // already live: stays live with priority 1
  EXPECT_EQ(opening->priority(), 1);
  EXPECT_EQ(player->priority(), 0);
  Frames(1);
  EXPECT_EQ(rig->brain->activeCamera(), opening);

  rig->ChangeEndingCam();
  Frames(1);
  EXPECT_EQ(rig->brain->activeCamera(), rig->endingCam.Get());
}

// At 60 frames a second the first shake would end at frame 30. The second starts at frame 12 and
// lasts 12 frames, so it ends at frame 24.
TEST_F(CameraControllerTest, ANewShakeReplacesTheRunningOneWithItsGainsAndTimer) {
  VirtualCamera* cam = rig->openingCam.Get();
  rig->ShakeCamera(0.5f, 2, 2);
  EXPECT_EQ(cam->amplitudeGain, 2);
  EXPECT_EQ(cam->frequencyGain, 2);
  Frames(12);  // 0.2 s
  rig->ShakeCamera(0.2f, 1.5f, 1.5f);
  EXPECT_EQ(cam->amplitudeGain, 1.5f) << "no adding up";
  EXPECT_EQ(cam->frequencyGain, 1.5f);
  // Eleven of the new shake's twelve frames: one short of its end, so the gains must still hold.
  Frames(11);
  EXPECT_EQ(cam->amplitudeGain, 1.5f) << "the new timer is still running";
  Frames(1);
  ExpectStill(cam, "the new timer ended at 0.2 s");
  // Marker gains on a camera that is now still. A leftover end of the first shake would come about
  // 6 frames later and reset them to zero.
  SetGains(cam, 7, 7);
  Frames(30);  // past where the first shake would have ended
  EXPECT_EQ(cam->amplitudeGain, 7) << "the replaced shake's end never runs";
}

// The shake lasts 12 frames and the switch comes after 3. The 12 frames run afterwards pass its
// end, which must act on the player camera, by then the current one.
TEST_F(CameraControllerTest, ASwitchDuringAShakeStillsTheOldCameraAndTheShakeEndStillsTheNewOne) {
  VirtualCamera* opening = rig->openingCam.Get();
  VirtualCamera* player = rig->playerCam.Get();
  rig->ShakeCamera(0.2f, 4, 4);
  Frames(3);
  rig->SetCurrentVirtualCamera(player);
  ExpectStill(opening, "old camera at the switch");
  ExpectStill(player, "new camera starts still");
  SetGains(player, 1, 1);  // something else shakes the new camera meanwhile
  Frames(12);
  ExpectStill(player, "the routine's end acts on the channel current then");
}

TEST_F(CameraControllerTest, ZoomOutTweensTheLiveFieldOfViewToSixtyAfterItsDelay) {
  VirtualCamera* player = rig->playerCam.Get();
  // The counter is raised before each frame runs, so the callbacks record the number of the frame
  // they fire in; -1 would mean they never fired.
  int startFrame = -1, completeFrame = -1, frame = 0;
  float lowest = player->fieldOfView;
  engine::Tween t = rig->ZoomOut();
  t.OnStart([&] { startFrame = frame; }).OnComplete([&] { completeFrame = frame; });
  EXPECT_EQ(rig->currentVirtualCamera.Get(), player);
  EXPECT_EQ(player->priority(), 1);
  for (frame = 1; frame <= 120; ++frame) {
    Frames(1);
    // Includes frame 66, where the tween starts: the field of view is still 45 there and moves
    // only from the next frame.
    if (frame <= 66) {
      EXPECT_EQ(player->fieldOfView, 45) << "still waiting at frame " << frame;
    }
    lowest = std::min(lowest, player->fieldOfView);
  }
  EXPECT_EQ(startFrame, 66) << "1.1 s of delay";
  EXPECT_EQ(completeFrame, 96) << "0.5 s after the start";
  EXPECT_LT(lowest, 45) << "in-out back pulls back before it widens";
  EXPECT_FLOAT_EQ(player->fieldOfView, 60);
}

// The target camera is picked when the tween starts, not when ZoomOut is called. The switch at
// frame 10 falls inside the 66-frame delay, so the opening camera widens and the player camera
// keeps its 45.
TEST_F(CameraControllerTest, ZoomOutActsOnWhicheverCameraIsLiveWhenItRuns) {
  engine::Tween t = rig->ZoomOut();
  Frames(10);
  rig->SetZoomIn();  // the opening camera (40) is live when the tween starts
  Frames(100);
  EXPECT_FALSE(t.isActive());
  EXPECT_FLOAT_EQ(rig->openingCam->fieldOfView, 60);
  EXPECT_EQ(rig->playerCam->fieldOfView, 45);
}

TEST_F(CameraControllerTest, BackgroundTakesTheThemeColour) {
  // Channels are bytes scaled to 0..1, for example 0xEC is 236 / 255, about 0.925. The default
  // theme gives all zeros, alpha included.
  const std::pair<MapColor, engine::Color> cases[] = {
      {MapColor::Blue, {0xEC / 255.f, 0xA9 / 255.f, 0x5C / 255.f, 1}},
      {MapColor::Yellow, {0x6F / 255.f, 0xC3 / 255.f, 0xFD / 255.f, 1}},
      {MapColor::Purple, {0xEF / 255.f, 0xBC / 255.f, 0x82 / 255.f, 1}},
      {MapColor::Default, {0, 0, 0, 0}},
  };
  engine::Camera* camera = rig->brain->gameObject()->GetComponent<engine::Camera>();
  // No frame runs between setting and reading: the colour reaches the camera component at once.
  for (auto [theme, colour] : cases) {
    rig->SetBGColor(theme);
    EXPECT_NEAR(camera->backgroundColor.r, colour.r, 1e-6) << engine::EnumName(theme);
    EXPECT_NEAR(camera->backgroundColor.g, colour.g, 1e-6) << engine::EnumName(theme);
    EXPECT_NEAR(camera->backgroundColor.b, colour.b, 1e-6) << engine::EnumName(theme);
    EXPECT_EQ(camera->backgroundColor.a, colour.a) << engine::EnumName(theme);
  }
}

// Raising the event also drops its subscribers, so the second call finds none and the count stays
// at 1.
TEST_F(CameraControllerTest, CameraActivatedEventRunsItsSubscribersOnce) {
  int calls = 0;
  rig->cameraActivatedEvent.Add(&calls, [&] { ++calls; });
  rig->CameraActivatedEvent();
  rig->CameraActivatedEvent();
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(rig->cameraActivatedEvent.hasSubscribers());
}

// Has no SetUp that builds a rig, so the test can pass its own incomplete rig description.
class CameraRigDataTest : public camtest::CameraRigFixture {};

TEST_F(CameraRigDataTest, ARigWithoutItsCamerasSaysSoOnceAndStillZoomsAndShakes) {
  CameraController* rig = MakeRig(R"({"components": [{"type": "CameraController"}]})");
  EXPECT_EQ(log.Count("CameraController on @Cameras: no brain (with a Camera), openingCam, playerCam, endingCam"), 1);
  bool completed = false;
  // The 100 frames below cover the zoom's 96 (66 of delay, 30 of tween) and the end of the short
  // shake, so both finish without a camera to act on.
  rig->ZoomOut().OnComplete([&] { completed = true; });
  rig->ShakeCamera(0.1f, 1, 1);
  rig->SetBGColor(MapColor::Blue);
  Frames(100);
  EXPECT_TRUE(completed) << "the stage start never waits on a missing camera";
  EXPECT_EQ(log.Count("Error"), 0);
}


class ShippedCameraRigTest : public ::testing::Test {
 protected:
  // The members are constructed before this body runs, so the engine already exists when the types
  // are registered.
  ShippedCameraRigTest() { smashroom::RegisterGameTypes(); }
  engine::Engine eng{engine::EngineSettings{.headless = true, .seed = 1, .targetFrameRate = 60}};
  engine::LogCapture log;
};

TEST_F(ShippedCameraRigTest, GameSceneOpensOnTheOpeningCameraInTheThemeColour) {
  ASSERT_TRUE(engine::LoadScene("Game"));
  eng.RunFrames(90);  // the stage is built one second in
  CameraController* rig = Managers::Game().camController.Get();
  ASSERT_NE(rig, nullptr);
  EXPECT_EQ(rig->gameObject()->name(), "@Cameras");
  EXPECT_EQ(rig->brain->gameObject(), engine::Camera::main()->gameObject()) << "the brain drives the main camera";
  EXPECT_EQ(rig->brain->activeCamera(), rig->openingCam.Get());
  for (VirtualCamera* vc : {rig->playerCam.Get(), rig->endingCam.Get()}) {
    EXPECT_LE(vc->priority(), 0) << vc->gameObject()->name();
    EXPECT_EQ(vc->follow.Get(), engine::FindObject("Player")) << vc->gameObject()->name();
  }
  // The expected colour comes from the game's current theme, so the check holds for whichever
  // theme the build took.
  EXPECT_EQ(engine::Camera::main()->backgroundColor, CameraController::BackgroundColor(Managers::Game().currentMapColor));
  // The brain tells the rig when a camera goes live; the one-shot event hears the next change.
  int activations = 0;
  // The subscriber is added before the first switch, which uses it up; the switch back to the
  // opening camera must not be counted.
  rig->cameraActivatedEvent.Add(&activations, [&] { ++activations; });
  rig->SetCurrentVirtualCamera(rig->playerCam.Get());
  eng.RunFrames(2);
  rig->SetZoomIn();
  eng.RunFrames(2);
  EXPECT_EQ(activations, 1);
  EXPECT_EQ(log.Count("CameraController"), 0) << "the rig is complete";
  EXPECT_EQ(log.Count("ANIM:"), 0) << "the noise profile loads";
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace

namespace {

/// A character the opening camera follows from 10 units straight above, and ceiling pieces
/// on the "Top" layer between them: one over the start, one five units to the right.
class TopCheckTest : public camtest::CameraRigFixture {
 protected:
  void SetUp() override {
    engine::Layers::SetLayerName(9, "Top");
    rig = MakeRig();  // the layer exists when the rig is created
    character = engine::CreateObject("Player");
    rig->openingCam->follow = character;
    // Puts the camera at y 10 over the character, with the pieces at y 5 on the line between them.
    rig->openingCam->followOffset = {0, 10, 0};
    left = Piece("Top", {0, 5, 0});
    right = Piece("Top", {5, 5, 0});
  }
  // Adds the Top component whatever the name is, so a piece with another name still carries one.
  Top* Piece(const char* name, engine::Vec3 at) {
    engine::GameObject* go = engine::CreateObject(name);
    go->SetLayer(9);
    go->transform()->SetPosition(at);
    go->transform()->SetLocalScale({2, 0.2f, 2});
    go->AddComponent<engine::BoxCollider>();
    return go->AddComponent<Top>();
  }
  // x 0 is under the left piece, x 5 under the right one, and x -5 is clear of both.
  void MoveTo(float x) {
    character->transform()->SetPosition({x, 0, 0});
    Frames(2);  // the camera follows in one frame, the ray runs from where it went in the next
  }
  CameraController* rig = nullptr;
  engine::GameObject* character = nullptr;
  Top* left = nullptr;
  Top* right = nullptr;
};

TEST_F(TopCheckTest, HidesTheOneTopBetweenCameraAndCharacterAndFollowsIt) {
  MoveTo(0);
  EXPECT_TRUE(left->isHide);
  EXPECT_EQ(rig->currentTop.Get(), left);
  // From under one top to under the other between two checks: one un-hidden, the other hidden.
  character->transform()->SetPosition({5, 0, 0});
  // The character and the camera are moved together and the check is called directly. No frame
  // runs in between, so one check must both show the left piece and hide the right one.
  rig->brain->transform()->SetPosition({5, 10, 0});
  rig->CheckingTop();
  EXPECT_FALSE(left->isHide);
  EXPECT_TRUE(right->isHide);
  EXPECT_EQ(rig->currentTop.Get(), right);
  MoveTo(-5);
  EXPECT_FALSE(right->isHide) << "nothing in the way: shown again";
  EXPECT_EQ(rig->currentTop.Get(), nullptr);
}

TEST_F(TopCheckTest, OtherThingsOnTheTopLayerAndCamerasWithoutATargetShowTheTopAgain) {
  MoveTo(0);
  ASSERT_TRUE(left->isHide);
  // Piece gives the lamp a Top component too, so its name is what rules it out. At y 7 it is met
  // before the left piece at y 5, and the check does not look past it.
  Piece("Lamp", {0, 7, 0});  // nearer the camera, on the same layer, not a top
  Frames(1);
  EXPECT_FALSE(left->isHide);
  EXPECT_EQ(rig->currentTop.Get(), nullptr);

  engine::Destroy(engine::FindObject("Lamp"));
  Frames(2);
  ASSERT_TRUE(left->isHide);
  // Without a follow target there is no character to look toward, so the hidden piece must be
  // shown again.
  rig->openingCam->follow.Reset();
  Frames(1);
  EXPECT_FALSE(left->isHide);

  // A piece named "Top" that lacks the component is not a top either, and no error follows.
  rig->openingCam->follow = character;
  // The reverse of the lamp: the right name without the component. At y 8 it is the nearest thing
  // below the camera, so the left piece stays shown although the target is back.
  engine::GameObject* bare = engine::CreateObject("Top");
  bare->SetLayer(9);
  bare->transform()->SetPosition({0, 8, 0});
  bare->AddComponent<engine::BoxCollider>();
  Frames(3);
  EXPECT_FALSE(left->isHide);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
