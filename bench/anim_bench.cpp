// Frame cost of the animation step: animators on small rigs and particle effects, each
// against an empty frame measured in the same run.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/AnimationLibrary.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"

#include "BenchSupport.h"

using namespace engine;

namespace {

// A walk cycle on a three-part rig: the kind of state the character and the enemies loop.
constexpr const char* kRig = R"({
  "defaultState": "Walk",
  "states": [{"name": "Walk", "clip": {"loop": true, "length": 1, "tracks": [
    {"path": "Body", "property": "localPosition", "keys": [[0, 0, 0, 0], [0.5, 0, 0.1, 0], [1, 0, 0, 0]]},
    {"path": "Body/ArmL", "property": "localRotation", "keys": [[0, 0, 0, -30], [0.5, 0, 0, 30], [1, 0, 0, -30]]},
    {"path": "Body/ArmR", "property": "localRotation", "keys": [[0, 0, 0, 30], [0.5, 0, 0, -30], [1, 0, 0, 30]]},
    {"path": "Body", "property": "localScale.y", "keys": [[0, 1], [0.5, 0.95], [1, 1]]}]}}]
})";

void AddAnimators(Engine& eng, int count) {
  eng.System<AnimationLibrary>().AddFromJson("Rig", kRig);
  for (int i = 0; i < count; ++i) {
    GameObject* root = CreateObject("Rig" + std::to_string(i));
    GameObject* body = CreateObject("Body", root->transform());
    CreateObject("ArmL", body->transform());
    CreateObject("ArmR", body->transform());
    root->AddComponent<Animator>()->controller = "Rig";
  }
}

// A looping effect holding about 50 live particles: 50 a second, each living one second.
void AddEffects(int count) {
  for (int i = 0; i < count; ++i) {
    GameObject* o = CreateObject("Effect" + std::to_string(i));
    o->SetActive(false);
    auto* p = o->AddComponent<ParticleSystem>();
    p->looping = true;
    p->rateOverTime = 50;
    p->startLifetime = {1, 1};
    p->startSpeed = {1, 3};
    p->gravity = 0.5f;
    p->sizeOverLife = {1, 0};
    p->colorOverLifeEnd = {1, 1, 1, 0};
    o->SetActive(true);
  }
}

void Run(benchmark::State& state, Engine& eng) {
  eng.RunFrames(120);  // past Start, effects at their steady count
  for (auto _ : state) eng.RunFrame();
}

void BM_EmptyFrame(benchmark::State& state) {
  Engine eng;
  Run(state, eng);
}
BENCHMARK(BM_EmptyFrame);

void BM_Frame_100Animators(benchmark::State& state) {
  Engine eng;
  AddAnimators(eng, 100);
  Run(state, eng);
}
BENCHMARK(BM_Frame_100Animators);

void BM_Frame_20EffectsOf50Particles(benchmark::State& state) {
  Engine eng;
  AddEffects(20);
  Run(state, eng);
}
BENCHMARK(BM_Frame_20EffectsOf50Particles);

void BM_Frame_100AnimatorsAnd20Effects(benchmark::State& state) {
  Engine eng;
  AddAnimators(eng, 100);
  AddEffects(20);
  Run(state, eng);
  int live = 0;
  ParticleSystem::ForEachEnabled(eng, [&](const ParticleSystem& p) { live += p.particleCount(); });
  state.counters["particles"] = live;
}
BENCHMARK(BM_Frame_100AnimatorsAnd20Effects);

}  // namespace

int main(int argc, char** argv) {
  return benchsupport::Run(argc, argv, {
      {"animator over the empty frame", "BM_Frame_100Animators", "BM_EmptyFrame", 1, 100},
      {"live particle over the empty frame", "BM_Frame_20EffectsOf50Particles", "BM_EmptyFrame", 1, 1000},
      {"100 animators and 20 effects over the empty frame", "BM_Frame_100AnimatorsAnd20Effects", "BM_EmptyFrame", 1,
       1},
  });
}
