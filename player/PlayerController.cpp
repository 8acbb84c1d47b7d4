/*
 * Turns pointer input into velocity, facing and animation once a frame, as long as the stage is
 * running and the character is not faint. Steer decides the state and SetState carries out what
 * entering it requires, such as stopping the body or starting a clip. The stage and the faint
 * routine can both freeze the body; ApplyFreeze combines their two flags, so either can end
 * without lifting the other's freeze. Awake fetches the rigidbody the other methods use and must
 * run first.
 */
#include "player/PlayerController.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Material.h"
#include "engine/ParticleSystem.h"
#include "engine/Transform.h"
#include "framework/Managers.h"
#include "framework/ResourceManager.h"
#include "framework/Util.h"
#include "game/GameManager.h"
#include "player/CameraController.h"
#include "player/PlayerBalloon.h"

namespace {
constexpr float kMoveThreshold = 0.1f;
constexpr float kKnockBackForce = 5;
constexpr float kFaintSeconds = 1;
const engine::Vec3 kFaintEffectPos{-0.5f, 0.9f, 0};

bool IsZero(const engine::Vec3& v) { return v.x == 0 && v.y == 0 && v.z == 0; }

/// Unit vector along v, or zero when v is (practically) zero.
engine::Vec3 Direction(const engine::Vec3& v) {
  float length = glm::length(v);
  // Very short vectors give zero instead of a division by a length near 0.
  return length > 1e-6f ? v / length : engine::Vec3{0, 0, 0};
}

/// The frame time the target rate promises: walking speed does not follow the measured frame
/// time, so a long frame can neither slow the character down nor throw it through a wall.
float NominalFrameTime() {
  engine::Engine* eng = engine::Engine::Current();
  // Without a running engine, or with a rate of 0 or below, 60 frames a second is assumed, which
  // gives 1/60 s.
  int rate = eng ? eng->targetFrameRate() : 60;
  return 1.0f / static_cast<float>(rate > 0 ? rate : 60);
}
}  // namespace

void PlayerController::Awake() {
  rigid = Util::GetOrAddComponent<engine::Rigidbody>(gameObject());
  if (!anim)
    engine::Log::Warning("{0} (PlayerController): no animator given; the character moves without animation",
                         gameObject()->name());
  GameManager& game = Managers::Game();
  game.stageSequenceEvent.Add(this, &PlayerController::BeUpset);
  game.player = this;
}

// Every frame writes the state, so a missing animator is reported once (at creation), not
// once a frame.
void PlayerController::SetState(PlayerState value) {
  engine::Animator* animator = anim.Get();
  // Clips and stops belong to the change of state; repeating them each frame would restart the
  // clip again and again.
  if (value != _state) {
    switch (value) {
      case PlayerState::Faint:
        DontMove();
        break;
      case PlayerState::Move:
        if (animator) animator->Play("Move");
        break;
      case PlayerState::Idle:
        DontMove();
        if (animator) {
          // The resting clip depends on whether the stage is running at the moment the character
          // comes to rest.
          animator->Play(Managers::Game().isStageStart() ? "Idle" : "Default");
          animator->SetFloat("Speed", 0);
        }
        break;
    }
    _state = value;
  }
  // Outside the change check, so the animator follows the walking speed while the state stays
  // Move.
  if (animator) animator->SetFloat("Speed", glm::length(rigid->velocity()));
}

void PlayerController::Update() { Steer(); }

void PlayerController::Steer() {
  if (!Managers::Game().isStageStart() || isFaint) {
    SetState(PlayerState::Idle);
    return;
  }
  engine::Input& input = engine::CurrentInput();
  engine::Vec2 pointer = input.pointerPosition();
  engine::Vec3 screen{pointer.x, pointer.y, 0};
  if (input.GetPointerDown()) {
    startTouchPos = screen;
    currentTouchPos = screen;
  }
  if (input.GetPointer()) {
    currentTouchPos = screen;
    // A finger already down when steering begins gave no press here, so the anchor is still zero.
    // Anchoring at the present position starts from no drag instead of one measured from the
    // screen's corner.
    if (IsZero(startTouchPos)) startTouchPos = currentTouchPos;
    // Screen x walks world x and screen y walks world z: dragging up walks away from the camera.
    engine::Vec3 drag{currentTouchPos.x - startTouchPos.x, 0, currentTouchPos.y - startTouchPos.y};
    // Past the limit the drag keeps its direction and loses its excess length: 600 pixels to the
    // right count as 300.
    if (glm::length(drag) >= maxSpeed) drag = Direction(drag) * maxSpeed;
    // At a target rate of 60, a full drag of 300 pixels gives 300 * 10 / 60 = 50 units a second.
    rigid->SetVelocity(drag * speed * NominalFrameTime());
    engine::Vec3 facing = Direction(drag);
    // Yaw is measured from world z towards x: a drag up the screen gives 0 degrees, one to the
    // right 90, one to the left -90.
    transform()->SetEulerAngles({0, glm::degrees(std::atan2(facing.x, facing.z)), 0});
    // At the default speed and a rate of 60, 0.1 is reached with a drag of 0.6 pixels; a shorter
    // one leaves the state as it was.
    if (glm::length(rigid->velocity()) >= kMoveThreshold) SetState(PlayerState::Move);
  }
  if (input.GetPointerUp()) {
    SetState(PlayerState::Idle);
    // Back to the value that stands for no anchor, so the next touch is not measured from this
    // one.
    startTouchPos = {0, 0, 0};
    currentTouchPos = {0, 0, 0};
  }
}

void PlayerController::InitPlayer(const engine::Vec3& startPos) {
  transform()->SetPosition(startPos);
  transform()->SetEulerAngles({0, 180, 0});
  rigid->SetAngularVelocity({0, 0, 0});
  // Undoes the BeUpset call that the stage sequence event makes, so a new stage opens with a calm
  // character.
  if (engine::Animator* animator = anim.Get()) animator->SetBool("Upset", false);
}

void PlayerController::BeUpset() {
  if (engine::Animator* animator = anim.Get()) animator->SetBool("Upset", true);
}

void PlayerController::Relaxed(float _ratio) {
  // Ratios outside 0..1 take the nearer end colour; 0.25 gives red 0.75 and green 0.25. The head
  // renderer must be assigned.
  float t = std::clamp(_ratio, 0.0f, 1.0f);
  headRenderer->material()->SetColor(engine::Lerp(engine::Color(1, 0, 0, 1), engine::Color(0, 1, 0, 1), t));
}

void PlayerController::DontMove() {
  rigid->SetVelocity({0, 0, 0});
  rigid->SetAngularVelocity({0, 0, 0});
}

void PlayerController::SetPlayerFreeze(bool _isFreeze) {
  _stageFrozen = _isFreeze;
  ApplyFreeze();
}

void PlayerController::ApplyFreeze() {
  // Either reason is enough: when a faint ends while the stage is frozen, the body stays
  // kinematic.
  bool freeze = _stageFrozen || isFaint;
  if (freeze) DontMove();  // before the switch: a kinematic body ignores velocities
  rigid->SetKinematic(freeze);
}

void PlayerController::Catched(Define::TrapType trapType, engine::GameObject* trapObject) {
  engine::Log::Info("<color=yellow>Catched Player!!</color>");
  if (trapType == Define::TrapType::MouseTrap) PlayerKnockBack(trapObject);
}

void PlayerController::PlayerKnockBack(engine::GameObject* other) {
  engine::Vec3 toward = Direction(other->transform()->position() - transform()->position());
  rigid->AddForce(toward * kKnockBackForce, engine::ForceMode::Force);
  StartRoutine(PlayerFaintTime(kFaintSeconds));
}

engine::Routine PlayerController::PlayerFaintTime(float time) {
  SetState(PlayerState::Faint);
  // Set before ApplyFreeze, which reads it; it also makes Steer ignore the pointer until the wait
  // is over.
  isFaint = true;
  ApplyFreeze();
  if (CameraController* cam = Managers::Game().camController.Get()) cam->ShakeCamera(0.2f, 4, 4);
  engine::Ref<engine::ParticleSystem> effect;
  if (engine::GameObject* go = Managers::Resource().Instantiate("Faint_Effet", transform())) {
    go->transform()->SetLocalPosition(kFaintEffectPos);
    effect = go->GetComponent<engine::ParticleSystem>();
    if (effect) effect->Play();
  }
  co_await Util::WaitGet(time);
  // Cleared before ApplyFreeze, or the body would stay frozen after the faint.
  isFaint = false;
  ApplyFreeze();
  SetState(PlayerState::Idle);
  // The reference is tested again because the effect may not have been created, or may have no
  // particle system.
  if (effect) effect->Stop();
}

void PlayerController::ShowBalloon(int num) {
  if (PlayerBalloon* b = balloon.Get()) {
    b->ShowBalloon(num);
    return;
  }
  engine::Log::Warning("{0} (PlayerController): no speech balloon is registered; line {1} is not shown",
                       gameObject()->name(), num);
}

void PlayerController::HideBallon() {
  if (PlayerBalloon* b = balloon.Get()) {
    b->HideBalloon();
    return;
  }
  engine::Log::Warning("{0} (PlayerController): no speech balloon is registered to hide", gameObject()->name());
}
