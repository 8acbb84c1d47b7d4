#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Routine.h"

namespace engine {
class Registry;
}

/// The stage's way out. Parked far away during a stage; a clear makes it search for open
/// ground beside the character, drop there and open two seconds later; the character
/// walking into it ends the stage.
class Exit : public engine::Component {
 public:
  /// True while the exit ignores the character: until its drop has finished, and again
  /// from the moment it has taken the character.
  bool isExit = true;

  static constexpr float kProbeRadius = 3;
  static constexpr float kProbeStep = 20;  // radians, not degrees
  static constexpr int kMaxProbes = 14;
  static constexpr float kTakeDistance = 1.5f;

  void Start() override;
  void OnTriggerStay(engine::Collider* other) override;

  /// Starts the ground search around the character's position.
  void ShowExit(engine::Vec3 playerPos);
  /// Drops the exit onto the x and z of `exitPos`.
  void ExitDown(engine::Vec3 exitPos);

  static void Register(engine::Registry& r);

 private:
  engine::Routine CheckingGround(engine::Vec3 playerPos);
  bool IsOpenGround(float x, float z);
  void PlayCue(const char* clip);

  engine::RoutineHandle _search;
};
