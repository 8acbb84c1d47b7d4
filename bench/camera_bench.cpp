// The camera rig's share of a headless frame of the shipped game: stage 0 in play, a shake
// running on the live camera (so its noise is evaluated every frame), the brain writing the
// main camera and the ceiling ray cast every frame, against the same frame with the rig off
// (the "@Cameras" object inactive and the brain disabled), in one run. Then the stage start as
// the player sees it: frames from the opening's end (its OpeningEnd event) to the first frame
// of play (isStageStart), counted in the headless clock.
//   build/release/bench/camera_bench
#include <benchmark/benchmark.h>

#include "engine/Assets.h"
#include "engine/CameraBrain.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SceneLoader.h"
#include "framework/Managers.h"
#include "game/GameLibrary.h"
#include "game/GameManager.h"
#include "game/OpeningSequence.h"
#include "player/CameraController.h"

#include "BenchSupport.h"

using namespace engine;

namespace {

/// The shipped game scene, stage 0 built and its opening played to the end of the zoom-out.
struct PlayingStage {
  PlayingStage() {
    smashroom::RegisterGameTypes();
    Assets::SetRoot(SMASHROOM_SOURCE_DATA_DIR);
    ok = LoadScene("Game");
    eng.RunFrames(62);  // the build comes a second after the first frame
    GameManager& game = Managers::Game();
    rig = game.camController.Get();
    ok = ok && rig && game.currentOpeningSequence;
    if (!ok) return;
    game.ShowOpening();
    // The clip's last event calls the stage start, which switches to the player camera.
    while (frames < 1200 && rig->currentVirtualCamera.Get() != rig->playerCam.Get()) Step();
    openingEndFrame = frames;
    while (frames < 1200 && !game.isStageStart()) Step();
    playFrame = frames;
    ok = game.isStageStart();
    eng.RunFrames(120);  // the zoom-out's shake over, pools and lists warm
  }
  void Step() {
    eng.RunFrame();
    ++frames;
  }
  /// A shake that outlasts the measurement, so every frame evaluates the noise.
  void KeepShaking() { rig->ShakeCamera(1e6f, 1.5f, 1.5f); }
  void SetRigOn(bool on) {
    rig->gameObject()->SetActive(on);
    rig->brain->SetEnabled(on);
  }

  Engine eng{EngineSettings{true, 1, 60}};
  bool ok = false;
  CameraController* rig = nullptr;
  int frames = 0, openingEndFrame = 0, playFrame = 0;
};

PlayingStage& Stage() {
  static PlayingStage stage;
  return stage;
}

void BM_FrameWithRig(benchmark::State& state) {
  PlayingStage& s = Stage();
  if (!s.ok) return state.SkipWithError("the stage did not start");
  s.SetRigOn(true);
  s.KeepShaking();
  s.eng.RunFrames(10);
  for (auto _ : state) s.eng.RunFrame();
}
BENCHMARK(BM_FrameWithRig)->MinTime(2.0);

void BM_FrameWithoutRig(benchmark::State& state) {
  PlayingStage& s = Stage();
  if (!s.ok) return state.SkipWithError("the stage did not start");
  s.SetRigOn(false);
  s.eng.RunFrames(10);
  for (auto _ : state) s.eng.RunFrame();
  s.SetRigOn(true);
}
BENCHMARK(BM_FrameWithoutRig)->MinTime(2.0);

/// Not a timing: the headless frames (1/60 s each) from the opening's end to the first frame of
/// play, as counters. The zoom-out waits 1.1 s and tweens for 0.5 s: 96 frames.
void BM_OpeningEndToPlay(benchmark::State& state) {
  PlayingStage& s = Stage();
  if (!s.ok) return state.SkipWithError("the stage did not start");
  for (auto _ : state) benchmark::DoNotOptimize(s.playFrame);
  const int frames = s.playFrame - s.openingEndFrame;
  state.counters["frames"] = frames;
  state.counters["seconds"] = frames / 60.0;
}
BENCHMARK(BM_OpeningEndToPlay)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  return benchsupport::Run(argc, argv,
                           {{"camera rig frame against the frame without it", "BM_FrameWithRig", "BM_FrameWithoutRig"},
                            {"camera rig's cost a frame", "BM_FrameWithRig", "BM_FrameWithoutRig", 1, 1}});
}
