#pragma once
#include "engine/Animator.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/MeshRenderer.h"
#include "engine/Ref.h"
#include "engine/Rigidbody.h"
#include "engine/Routine.h"
#include "framework/Define.h"

class PlayerBalloon;

/// The character: turns a one-finger drag into its walking velocity and facing (a joystick
/// anchored where the finger went down), drives its animator from a three-valued state,
/// shows its mood, can be frozen by the stage and faints when a mouse trap catches it.
class PlayerController : public engine::Component {
 public:
  enum class PlayerState { Idle = 0, Move = 1, Faint = 2 };

  engine::Ref<engine::Rigidbody> rigid;
  engine::Ref<engine::MeshRenderer> headRenderer;
  engine::Ref<engine::Animator> anim;
  /// Velocity per pixel of drag (per nominal frame, see Steer).
  float speed = 10;
  /// Longest drag that still counts, in screen pixels.
  float maxSpeed = 300;
  /// The speech balloon above the character; the balloon assigns itself.
  engine::Ref<PlayerBalloon> balloon;
  /// Drag anchor in screen pixels (z 0); the zero vector stands for no anchor.
  engine::Vec3 startTouchPos{0, 0, 0};
  engine::Vec3 currentTouchPos{0, 0, 0};
  bool isFaint = false;

  PlayerState State() const { return _state; }
  void SetState(PlayerState value);

  /// Places the character for a new stage: position, facing 180 degrees, calm.
  void InitPlayer(const engine::Vec3& startPos);
  void BeUpset();
  /// Head colour from red (0) to green (1).
  void Relaxed(float _ratio);
  void DontMove();
  /// The stage lifecycle's freeze. A faint freezes on its own and never lifts this one.
  void SetPlayerFreeze(bool _isFreeze);
  bool stageFrozen() const { return _stageFrozen; }
  /// A trap the character walked into while it was armed; any type with `trapType` and a
  /// scene object will do, so the trap needs no more than `player->Catched(this)`.
  template <class TrapT>
  void Catched(TrapT* _trap) {
    Catched(_trap->trapType, _trap->gameObject());
  }
  /// Logs the catch; a mouse trap knocks the character back and makes it faint.
  void Catched(Define::TrapType trapType, engine::GameObject* trapObject);
  void PlayerKnockBack(engine::GameObject* other);
  engine::Routine PlayerFaintTime(float time);
  /// Shortcuts to the balloon; without one they warn and do nothing.
  void ShowBalloon(int num);
  void HideBallon();
  void PlayerExit() {}

  void Awake() override;
  void Update() override;

 private:
  void Steer();
  void ApplyFreeze();

  PlayerState _state = PlayerState::Idle;
  bool _stageFrozen = false;
};
