#pragma once
#include <string>

#include "engine/Animator.h"
#include "engine/Collider.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Rigidbody.h"

/// A figure standing in a stage or an opening. It idles in its start state until the
/// character's weapon touches it; then it counts like a broken object, shakes the camera,
/// bursts an effect, flies up and falls over. Init re-arms it when it is placed again.
class Enemy : public engine::Component {
 public:
  bool die = false;
  engine::Ref<engine::Animator> anim;
  engine::Ref<engine::Rigidbody> rigid;
  engine::Ref<engine::Collider> coll;
  engine::Vec3 originPos{0, 0, 0};
  engine::Vec3 originAng{0, 0, 0};
  /// The state Init plays; map building sets it from the enemy record.
  std::string startAnim = "Default";

  void Awake() override;
  void OnTriggerEnter(engine::Collider* other) override;

  /// The knock-over.
  void Hitted();
  /// Cross-fades to `state` over `time` (normalised) when `time` > 0, else plays it at once.
  void Play(const std::string& state, float time);
  /// Armed again: kinematic, the figure back on the root, playing startAnim.
  void Init();
  /// Local position and rotation back to those it was created with.
  void MoveToOriginPos();

 private:
  void FindParts();

  bool reportedMissing_ = false;
};
