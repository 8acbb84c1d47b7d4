#pragma once
#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Engine;

/// Where new particles start and which way they fly, in the effect's own axes.
enum class ParticleShape {
  Cone,        // from a disc of shapeRadius, within shapeAngle degrees of local +y
  Sphere,      // from inside a ball of shapeRadius, outwards in every direction
  Hemisphere,  // as Sphere, upper half (local +y)
};

/// What happens once the effect has stopped and its last particle has died.
enum class ParticleStopAction {
  None,
  Callback,  // OnParticleSystemStopped() on the components of the effect's object, once
  Disable,   // the object is deactivated
  Destroy,   // the object is destroyed
};

enum class ParticleSpace {
  Local,  // particles move with the effect's object
  World,  // particles stay where they were emitted
};

struct ParticleBurst {
  float time = 0;  // seconds into each cycle of the effect's duration
  int count = 10;
};

/// A particle being simulated. Positions are in the effect's simulation space (see
/// simulationToWorld); what is drawn goes to the object's ParticleRenderer each step.
struct LiveParticle {
  Vec3 position{0, 0, 0};
  float age = 0;
  Vec3 velocity{0, 0, 0};
  float lifetime = 1;
  Color color;       // this frame's colour (start colour x colour over life)
  float size = 1;    // this frame's size (start size x size over life)
  float startSize = 1;
};

/// A particle effect: burst and rate emission, lifetime, start speed, size and colour over
/// life, gravity, a duration that may loop. Simulated in the frame's animation step (after
/// animators and tweens) with the game's random source, so seeded runs repeat. Particles
/// live in storage reserved when the effect plays; nothing is allocated per particle.
/// Each step refills the batch of the object's ParticleRenderer (added when missing) with
/// the live particles in world space.
class ParticleSystem : public Component {
 public:
  float duration = 1;  // seconds of emission per cycle
  bool looping = false;
  bool playOnAwake = true;  // plays whenever the component becomes enabled
  Vec2 startLifetime{1, 1};  // seconds, random between x and y
  Vec2 startSpeed{5, 5};     // units per second, random between x and y
  Vec2 startSize{0.1f, 0.1f};
  Color startColor = Color::White();
  Vec2 sizeOverLife{1, 1};  // size factor at birth (x) and at death (y)
  Color colorOverLifeStart = Color::White();  // colour factors at birth and at death
  Color colorOverLifeEnd = Color::White();
  float gravity = 0;  // multiples of world gravity (9.81 down)
  float rateOverTime = 10;  // particles per second while emitting
  std::vector<ParticleBurst> bursts;
  ParticleShape shape = ParticleShape::Cone;
  float shapeAngle = 25;  // degrees, cone only
  float shapeRadius = 0.1f;
  int maxParticles = 1000;  // held to kMaxParticles
  /// The most particles one effect may hold, whatever its data asks for (each costs memory
  /// reserved when it plays).
  static constexpr int kMaxParticles = 10000;
  ParticleSpace simulationSpace = ParticleSpace::Local;
  ParticleStopAction stopAction = ParticleStopAction::None;

  /// Starts over: clears live particles and emits from the beginning of the duration.
  void Play();
  /// Stops emitting; live particles play out (or vanish with clear).
  void Stop(bool clear = false);
  void Clear();
  /// Emits `count` particles now (up to maxParticles).
  void Emit(int count);

  /// From Play until it stops emitting by Stop, or until its last particle dies after
  /// running out of duration.
  bool isPlaying() const;
  bool isEmitting() const { return emitting_; }
  /// True while it emits or has live particles.
  bool isAlive() const { return emitting_ || !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<LiveParticle>& particles() const { return particles_; }
  /// Seconds into the current cycle.
  float time() const { return time_; }
  bool reportsStop() const { return stopAction == ParticleStopAction::Callback; }
  /// Turns particle positions into world positions (identity in world space).
  Mat4 simulationToWorld() const;

  /// Calls fn for every enabled effect of the engine (what a draw pass needs).
  static void ForEachEnabled(Engine& engine, const std::function<void(const ParticleSystem&)>& fn);

  void OnEnable() override;
  void OnDisable() override;

  /// One simulation step (called by the engine).
  void Simulate(float dt);

 private:
  /// maxParticles held to kMaxParticles; the first excess is logged once.
  int capacity();
  void Spawn(const Mat4& toWorld, const Quat& worldRotation);
  void Age(float dt, const Vec3& gravityInSpace);
  void FinishStop();
  void FillRenderer();

  std::vector<LiveParticle> particles_;
  float time_ = 0;
  float rateCarry_ = 0;  // fraction of a particle owed by the rate
  bool emitting_ = false;
  bool stoppedByCall_ = false;
  bool stopPending_ = false;  // stopped, waiting for the last particle
  bool registered_ = false;
  bool capReported_ = false;
};

}  // namespace engine
