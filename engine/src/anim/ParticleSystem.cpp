/*
 * Emits, ages and draws the particles of one effect. While enabled, the effect sits in the update
 * system's list, which calls Simulate once per animation step: living particles age first, then
 * the emission clock fires bursts and the steady rate through Emit and Spawn, then the survivors
 * are copied into the renderer's batch. Emission and the particles' lives end separately, so a
 * stop action waits in stopPending_ until emission is over and the last particle has died.
 * Positions are held in world or local space, and spawning, gravity and drawing each have to agree
 * on which.
 */
#include "engine/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "anim/ParticleUpdateSystem.h"
#include "engine/Error.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ParticleRenderer.h"

namespace engine {

namespace {
constexpr float kGravity = 9.81f;
constexpr float kPi = 3.14159265358979f;
// A looping effect with a zero duration would loop forever inside one step.
constexpr float kMinLoopDuration = 0.01f;
// Bounds the work of one step when loops are very short: at 0.01 s per loop, a 0.1 s step emits
// for about 0.08 s and drops the rest.
constexpr int kMaxCyclesPerStep = 8;

// Equal steps in height cut equal areas from a sphere, so a uniform y with a uniform angle gives
// evenly spread directions. Picking two uniform angles would crowd the poles.
Vec3 RandomDirection(Random& rng) {
  float y = rng.Range(-1.0f, 1.0f);
  float phi = rng.Range(0.0f, 2.0f * kPi);
  float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
  return {r * std::cos(phi), y, r * std::sin(phi)};
}

Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
}  // namespace

// The warning is given once per effect, since this runs on each Emit. A negative maxParticles
// counts as 0.
int ParticleSystem::capacity() {
  if (maxParticles > kMaxParticles && !capReported_) {
    capReported_ = true;
    Log::Warning("ANIM: {} (ParticleSystem): maxParticles {} is beyond {}; {} used", gameObject()->name(), maxParticles,
                 kMaxParticles, kMaxParticles);
  }
  return std::clamp(maxParticles, 0, kMaxParticles);
}

void ParticleSystem::Play() {
  particles_.clear();
  // Enough room for what one lifetime of emission can hold, so steps do not allocate.
  // Formed in double: counts and rates from data may be anything.
  double life = std::max(startLifetime.x, startLifetime.y);
  double burstTotal = 0;
  for (auto& b : bursts) burstTotal += std::max(0, b.count);
  // Counts the loops whose bursts can be alive together. With life 5 and duration 2 that is 1 +
  // ceil(2.5) = 4, so bursts of 30 and a rate of 10 reserve 120 + 50 + 1 = 171.
  double cycles = looping && duration > 0 ? 1 + std::ceil(life / duration) : 1;
  double estimate = burstTotal * cycles + std::ceil(static_cast<double>(rateOverTime) * life) + 1;
  double room = capacity();
  // A NaN estimate fails both comparisons and falls back to the full capacity, which keeps the
  // cast to size_t defined.
  particles_.reserve(static_cast<std::size_t>(estimate >= 0 && estimate < room ? estimate : room));
  time_ = 0;
  rateCarry_ = 0;
  emitting_ = true;
  stoppedByCall_ = false;
  stopPending_ = false;
}

// The stop action is armed here but runs at the end of a later Simulate, once no particles are
// left. The test has to come before emitting_ and the particles are cleared: stopping an effect
// that is already idle and empty arms nothing, so the action does not run twice.
void ParticleSystem::Stop(bool clear) {
  if ((emitting_ || !particles_.empty()) && stopAction != ParticleStopAction::None) stopPending_ = true;
  emitting_ = false;
  stoppedByCall_ = true;
  if (clear) particles_.clear();
}

void ParticleSystem::Clear() { particles_.clear(); }

// After emission ends by itself the effect still counts as playing until its last particle dies.
// After Stop it counts as stopped at once, even while particles fade out.
bool ParticleSystem::isPlaying() const { return emitting_ || (!stoppedByCall_ && !particles_.empty()); }

Mat4 ParticleSystem::simulationToWorld() const {
  return simulationSpace == ParticleSpace::World ? Mat4(1.0f) : transform()->localToWorldMatrix();
}

void ParticleSystem::Emit(int count) {
  if (count <= 0) return;
  const Mat4& toWorld = transform()->localToWorldMatrix();
  Quat rotation = transform()->rotation();
  // Capacity can be lowered below the current count while the effect runs, hence the floor at 0.
  // Requests beyond the room are dropped, not postponed.
  int room = std::max(0, capacity() - particleCount());
  for (int i = 0; i < std::min(count, room); ++i) Spawn(toWorld, rotation);
}

void ParticleSystem::Spawn(const Mat4& toWorld, const Quat& worldRotation) {
  Random& rng = GameRandom();
  LiveParticle p;
  // The lower bound keeps age / lifetime in Age free of a division by zero.
  p.lifetime = std::max(1e-3f, rng.Range(startLifetime.x, startLifetime.y));
  p.startSize = rng.Range(startSize.x, startSize.y);
  Vec3 origin{0, 0, 0};
  Vec3 direction{0, 1, 0};
  switch (shape) {
    case ParticleShape::Cone: {
      // Uniform over the cone's cap of directions, from a uniform point of its base disc.
      float cosMax = std::cos(glm::radians(std::clamp(shapeAngle, 0.0f, 180.0f)));
      // A uniform cosine spreads directions evenly over the cap. shapeAngle is measured from the
      // +Y axis: 0 sends everything straight up, 90 covers the upper half and 180 the whole
      // sphere.
      float cosTheta = 1.0f - rng.Value() * (1.0f - cosMax);
      float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
      float phi = rng.Range(0.0f, 2.0f * kPi);
      direction = {sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi)};
      // The square root offsets the growth of area with radius; without it particles would crowd
      // the centre of the disc.
      float r = shapeRadius * std::sqrt(rng.Value());
      float at = rng.Range(0.0f, 2.0f * kPi);
      origin = {r * std::cos(at), 0, r * std::sin(at)};
      break;
    }
    case ParticleShape::Sphere:
    case ParticleShape::Hemisphere:
      direction = RandomDirection(rng);
      if (shape == ParticleShape::Hemisphere) direction.y = std::abs(direction.y);
      // The cube root does the same for volume. Since the origin lies along the direction of
      // flight, particles move straight outward from the centre.
      origin = direction * (shapeRadius * std::cbrt(rng.Value()));
      break;
  }
  float speed = rng.Range(startSpeed.x, startSpeed.y);
  // World particles take the object's full matrix for their position but only its rotation for
  // velocity, so scale moves the spawn point without changing speed. Local particles stay in
  // object units and get the matrix when drawn.
  if (simulationSpace == ParticleSpace::World) {
    p.position = Vec3(toWorld * Vec4(origin, 1.0f));
    p.velocity = worldRotation * direction * speed;
  } else {
    p.position = origin;
    p.velocity = direction * speed;
  }
  // Size and colour start at their age 0 values because a new particle is drawn before its first
  // Age.
  p.size = p.startSize * sizeOverLife.x;
  p.color = Multiply(startColor, colorOverLifeStart);
  particles_.push_back(p);
}

void ParticleSystem::Age(float dt, const Vec3& gravityInSpace) {
  for (std::size_t i = 0; i < particles_.size();) {
    LiveParticle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // Order does not matter to the draw pass; swap-remove keeps this linear.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    p.velocity += gravityInSpace * dt;
    p.position += p.velocity * dt;
    // t stays below 1 here, as expired particles were removed above. Colour is worked out from the
    // current startColor, so changing it affects living particles, while startSize was fixed at
    // spawn.
    float t = p.age / p.lifetime;
    p.size = p.startSize * (sizeOverLife.x + (sizeOverLife.y - sizeOverLife.x) * t);
    p.color = Multiply(startColor, Lerp(colorOverLifeStart, colorOverLifeEnd, t));
    ++i;
  }
}

void ParticleSystem::Simulate(float dt) {
  if (!particles_.empty()) {
    Vec3 g{0, -kGravity * gravity, 0};
    if (simulationSpace == ParticleSpace::Local && gravity != 0) {
      Vec3 scale = transform()->lossyScale();
      // Turns world gravity into object space. The conjugate undoes the rotation, and the division
      // cancels the scale that drawing applies later: at scale 2, 9.81 becomes 4.905 locally and
      // 9.81 again on screen. An axis with almost no scale gets none, to avoid a huge quotient.
      g = glm::conjugate(transform()->rotation()) * g;
      for (int i = 0; i < 3; ++i) g[i] = std::abs(scale[i]) > 1e-6f ? g[i] / scale[i] : 0.0f;
    }
    Age(dt, g);
  }
  float cycle = looping ? std::max(duration, kMinLoopDuration) : std::max(duration, 0.0f);
  float remaining = dt;
  // Walks the step in pieces that end at loop boundaries. The first pass runs even when dt is 0,
  // so a non-looping effect of zero duration still fires its time 0 bursts and ends.
  for (int guard = 0; emitting_ && guard < kMaxCyclesPerStep && (remaining > 0 || guard == 0); ++guard) {
    float left = cycle - time_;
    float step = std::min(remaining, left);
    float from = time_, to = time_ + step;
    bool cycleEnds = step >= left;
    // The interval includes its start and excludes its end, so a burst at 0.5 between steps 0 to
    // 0.5 and 0.5 to 1 fires once, in the second. The last piece of a non-looping effect also
    // includes its end, as no later step would pick that burst up.
    for (const ParticleBurst& b : bursts)
      if (b.time >= from && (b.time < to || (cycleEnds && !looping && b.time <= cycle))) Emit(b.count);
    // More than the effect can hold is never emitted in one step anyway; a negative or
    // NaN rate emits nothing.
    rateCarry_ += rateOverTime * step;
    if (!(rateCarry_ >= 0)) rateCarry_ = 0;
    rateCarry_ = std::min(rateCarry_, static_cast<float>(kMaxParticles));
    // Whole particles are emitted and the fraction is carried on. At a rate of 10 and steps of
    // 0.016 s the carry grows by 0.16, so the seventh step reaches 1.12, emits one and keeps 0.12.
    int n = static_cast<int>(rateCarry_);
    rateCarry_ -= static_cast<float>(n);
    Emit(n);
    time_ = to;
    remaining -= step;
    if (cycleEnds) {
      if (looping) {
        time_ = 0;
      } else {
        emitting_ = false;
        stopPending_ = stopAction != ParticleStopAction::None;
      }
    }
  }
  FillRenderer();
  // Comes last because the action may disable or destroy this very object.
  if (stopPending_ && !emitting_ && particles_.empty()) FinishStop();
}

// Rebuilds the batch from scratch each step. Local positions are taken to world space here; sizes
// are copied unscaled.
void ParticleSystem::FillRenderer() {
  auto* renderer = gameObject()->GetComponent<ParticleRenderer>();
  if (!renderer) return;
  auto& out = renderer->batch.particles;
  out.clear();  // keeps its capacity: no allocation once warmed up
  bool local = simulationSpace == ParticleSpace::Local;
  // Columns of the effect's matrix, spelled out: a full 4x4 product per particle costs more
  // than all the rest of the copy.
  const Mat4& m = transform()->localToWorldMatrix();
  Vec3 cx(m[0]), cy(m[1]), cz(m[2]), origin(m[3]);
  for (const LiveParticle& p : particles_) {
    Particle drawn;
    drawn.position = local ? cx * p.position.x + cy * p.position.y + cz * p.position.z + origin : p.position;
    drawn.size = p.size;
    drawn.color = p.color;
    out.push_back(drawn);
  }
}

void ParticleSystem::FinishStop() {
  // Cleared before the action runs, so a stop that a receiver arms by calling Play and Stop is not
  // wiped out afterwards.
  stopPending_ = false;
  GameObject* object = gameObject();
  switch (stopAction) {
    case ParticleStopAction::None:
      break;
    case ParticleStopAction::Callback: {
      // The receivers may deactivate or destroy the object (back to its pool): snapshot first.
      std::vector<Ref<Component>> receivers;
      receivers.reserve(object->components().size());
      for (auto& c : object->components()) receivers.emplace_back(c.get());
      for (auto& ref : receivers) {
        // An earlier receiver may have destroyed this one, so each handle is looked up again just
        // before its call.
        Component* c = ref.Get();
        if (c && c->enabled()) Guarded(c, "OnParticleSystemStopped", [c] { c->OnParticleSystemStopped(); });
      }
      break;
    }
    case ParticleStopAction::Disable:
      object->SetActive(false);
      break;
    case ParticleStopAction::Destroy:
      Destroy(object);
      break;
  }
}

void ParticleSystem::OnEnable() {
  gameObject()->GetOrAddComponent<ParticleRenderer>();
  // The flag keeps the effect from entering the list twice, which would simulate it twice per
  // step.
  if (!registered_) {
    Engine::Current()->System<ParticleUpdateSystem>().effects().Add(this);
    registered_ = true;
  }
  if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
  // A disabled effect shows nothing, even while its object stays visible.
  if (auto* renderer = gameObject()->GetComponent<ParticleRenderer>()) renderer->batch.particles.clear();
  if (!registered_) return;
  registered_ = false;
  // The engine or its system may be absent by now; then there is no list to leave.
  if (Engine* e = Engine::Current())
    if (auto* s = e->FindSystem<ParticleUpdateSystem>()) s->effects().Remove(this);
}

// Runs on the same guarded list as the simulation, so effects enabled by fn are not visited in
// this walk.
void ParticleSystem::ForEachEnabled(Engine& engine, const std::function<void(const ParticleSystem&)>& fn) {
  if (auto* s = engine.FindSystem<ParticleUpdateSystem>()) s->effects().ForEach([&](ParticleSystem& p) { fn(p); });
}

}  // namespace engine
