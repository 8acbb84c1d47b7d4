/*
 * Plays particle effects in a running engine and checks when they report their stop, how emission
 * ends and restarts, how a particle ages, and that a seed fixes the outcome. Except for the seed
 * test, each test gets its effect from MakeEffect, advances whole frames with Frames and then
 * reads the particles or the probe. The counts assume 60 frames a second, so 30 frames are half a
 * second of particle life.
 */
#include <gtest/gtest.h>

#include <functional>

#include "AnimTestSupport.h"
#include "engine/ParticleRenderer.h"
#include "engine/ParticleSystem.h"

using namespace engine;
using animtest::EventProbe;

namespace {

class ParticleSystemTest : public animtest::AnimFixture {
 protected:
  // A hit-style effect: one burst, short emission, particles that outlive it.
  ParticleSystem* MakeEffect(const std::function<void(ParticleSystem&)>& configure = {}) {
    object = eng.world().CreateObject("HitEffect");
    object->SetActive(false);  // configure before it plays, as a template copy would be
    probe = object->AddComponent<EventProbe>();
    auto* p = object->AddComponent<ParticleSystem>();
    p->duration = 0.1f;
    p->rateOverTime = 0;
    p->bursts = {{0, 5}};
    p->startLifetime = {0.5f, 0.5f};
    p->stopAction = ParticleStopAction::Callback;
    // Runs after the defaults so that a test can override them, and before activation so that the
    // effect never plays half configured.
    if (configure) configure(*p);
    object->SetActive(true);
    return p;
  }
  // Both pointers follow the latest MakeEffect call, so in a loop the checks look at the newest
  // effect only.
  GameObject* object = nullptr;
  EventProbe* probe = nullptr;
};

TEST_F(ParticleSystemTest, ReportsItsStopOnceWhenTheLastParticleDies) {
  struct Case {
    const char* name;
    std::function<void(ParticleSystem&)> configure;
    bool stopByCall;
  };
  const Case cases[] = {
      {"ran out of duration", {}, false},
      {"stopped while looping",
       [](ParticleSystem& p) {
         p.looping = true;
         p.rateOverTime = 30;
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ParticleSystem* effect = MakeEffect(c.configure);
    // Twelve frames are 0.2 s. The first case stopped emitting at 0.1 s, but its burst lives until
    // 0.5 s. The looping case is stopped here, so its youngest particles last until about frame
    // 42, and the check at frame 48 finds both empty.
    Frames(12);
    if (c.stopByCall) effect->Stop();
    EXPECT_GT(effect->particleCount(), 0);
    EXPECT_EQ(probe->stopped, 0);
    Frames(12);
    EXPECT_EQ(probe->stopped, 0) << "particles still live";
    Frames(24);
    EXPECT_EQ(effect->particleCount(), 0);
    EXPECT_EQ(probe->stopped, 1);
    Frames(60);
    EXPECT_EQ(probe->stopped, 1) << "once";
  }
}

TEST_F(ParticleSystemTest, PlayRestartsStopEndsEmissionAndStorageStaysPut) {
  ParticleSystem* effect = MakeEffect([](ParticleSystem& p) {
    p.looping = true;
    p.rateOverTime = 60;
    p.bursts = {};
    p.startLifetime = {1, 1};
  });
  Frames(30);
  int live = effect->particleCount();
  EXPECT_NEAR(live, 30, 1);
  // Taken at about 30 live particles, while the count still climbs to about 60 (60 a second, each
  // living 1 s). The pointer can only stay equal if room for the peak was reserved early.
  const LiveParticle* storage = effect->particles().data();
  Frames(60);  // steady state: as many born as die
  EXPECT_EQ(effect->particles().data(), storage) << "no reallocation while it runs";
  effect->Stop();
  EXPECT_FALSE(effect->isPlaying());
  int atStop = effect->particleCount();
  Frames(10);
  EXPECT_LT(effect->particleCount(), atStop);
  // Play on a stopped effect drops the particles still fading out, so the count starts again from
  // zero.
  effect->Play();
  EXPECT_EQ(effect->particleCount(), 0);
  EXPECT_TRUE(effect->isPlaying());
  Frames(6);
  EXPECT_NEAR(effect->particleCount(), 6, 1);
}

TEST_F(ParticleSystemTest, ParticlesFallAndFadeOverTheirLifeAndReachTheRenderer) {
  ParticleSystem* effect = MakeEffect([](ParticleSystem& p) {
    p.bursts = {{0, 1}};
    p.startSpeed = {0, 0};
    p.gravity = 1;
    p.startLifetime = {1, 1};
    p.startSize = {0.4f, 0.4f};
    p.sizeOverLife = {1, 0};
    p.colorOverLifeEnd = {1, 1, 1, 0};
    p.simulationSpace = ParticleSpace::World;
  });
  object->transform()->SetPosition({3, 5, 0});
  Frames(31);  // born in frame 1, then 30 steps of age
  ASSERT_EQ(effect->particleCount(), 1);
  const LiveParticle& p = effect->particles()[0];
  EXPECT_NEAR(p.velocity.y, -9.81f * 0.5f, 1e-3);
  // Half a second of fall is about 1.2 units, so the particle is near y = 3.8.
  EXPECT_LT(p.position.y, 5 - 1.0f);
  // At half its life the size factor is halfway from 1 to 0: 0.4 * 0.5 = 0.2. Alpha fades to 0.5
  // in the same way.
  EXPECT_NEAR(p.size, 0.2f, 1e-3);
  EXPECT_NEAR(p.color.a, 0.5f, 1e-3);
  auto* renderer = object->GetComponent<ParticleRenderer>();
  ASSERT_NE(renderer, nullptr);
  ASSERT_EQ(renderer->batch.particles.size(), 1u);
  EXPECT_EQ(renderer->batch.particles[0].position, p.position);
}

TEST_F(ParticleSystemTest, SameSeedGivesTheSameParticles) {
  // Each call builds its own engine, so the seed is the only input that changes. The speed range
  // leaves something for the seed to decide, and positions are compared exactly.
  auto run = [](uint64_t seed) {
    Engine e{EngineSettings{.headless = true, .seed = seed, .targetFrameRate = 60}};
    auto* o = e.world().CreateObject("Sparks");
    auto* p = o->AddComponent<ParticleSystem>();
    p->shape = ParticleShape::Sphere;
    p->startSpeed = {1, 4};
    p->bursts = {{0, 20}};
    e.RunFrames(10);
    std::vector<Vec3> positions;
    for (auto& q : p->particles()) positions.push_back(q.position);
    return positions;
  };
  EXPECT_EQ(run(42), run(42));
  EXPECT_NE(run(42), run(43));
}

}  // namespace
