/*
 * Runs a figure that can be knocked over once each time it is armed. A weapon contact goes through
 * OnTriggerEnter to Hitted, which sets die, and Init clears it again. Init leaves the root where
 * it is; putting it back at the pose recorded in Awake is the separate job of MoveToOriginPos.
 */
#include "world/Enemy.h"

#include "engine/GameObject.h"
#include "engine/Haptics.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "framework/Managers.h"
#include "framework/ResourceManager.h"
#include "framework/Util.h"
#include "game/GameManager.h"
#include "player/CameraController.h"

namespace {
constexpr float kHitShakeTime = 0.2f;
constexpr float kHitShakePower = 1.5f;
constexpr float kHitShakeFrequency = 1.5f;
constexpr float kBlastForce = 500;
constexpr float kBlastRadius = 50;
const engine::Vec3 kBlastCentreOffset{0, 1, 0};
const engine::Vec3 kLift{0, 30, 0};
constexpr float kHittedFade = 0.2f;
}  // namespace

void Enemy::Awake() {
  originPos = transform()->localPosition();
  originAng = transform()->localEulerAngles();
}

void Enemy::OnTriggerEnter(engine::Collider* other) {
  if (!die && other && other->gameObject()->CompareTag("Weapon")) Hitted();
}

// Fills only references that are still empty, so parts assigned in data are kept. The lookup
// repeats on later calls, but the flag limits the warnings to one round per component.
void Enemy::FindParts() {
  engine::GameObject* root = gameObject();
  if (!rigid) rigid = root->GetComponent<engine::Rigidbody>();
  if (!coll) coll = root->GetComponent<engine::Collider>();
  if (!anim) anim = Util::FindChild<engine::Animator>(root);
  if (reportedMissing_) return;
  if (!rigid) engine::Log::Warning("Enemy {}: no Rigidbody on its root; it does not fly when hit", root->name());
  if (!anim) engine::Log::Warning("Enemy {}: no Animator on a direct child; it does not animate", root->name());
  reportedMissing_ = !rigid || !anim;
}

void Enemy::Hitted() {
  // Armed off first: whatever the steps below raise, a second contact counts nothing.
  die = true;
  Util::PlayVibrate(engine::HapticType::Success);
  if (CameraController* cam = Managers::Game().camController.Get())
    cam->ShakeCamera(kHitShakeTime, kHitShakePower, kHitShakeFrequency);
  Managers::Game().IsBrokenObject();
  // die starts as false, so a figure can be hit before Init has run; the parts are therefore
  // looked up here too.
  FindParts();

  const engine::Vec3 position = transform()->position();
  if (engine::GameObject* effect = Managers::Resource().Instantiate("Broken_Effect")) {
    effect->transform()->SetPosition(position);
    if (auto* particles = effect->GetComponent<engine::ParticleSystem>()) particles->Play();
  }
  if (engine::Rigidbody* body = rigid.Get()) {
    // Init leaves the body kinematic, and forces do not move a kinematic body, so this must come
    // before them.
    body->SetKinematic(false);
    body->AddExplosionForce(kBlastForce, position + kBlastCentreOffset, kBlastRadius);
    body->AddForce(kLift, engine::ForceMode::Impulse);
  }
  if (engine::Animator* a = anim.Get()) a->CrossFade("Hitted", kHittedFade);
}

void Enemy::Play(const std::string& state, float time) {
  engine::Animator* a = anim.Get();
  if (!a) return;
  if (time > 0)
    a->CrossFade(state, time);
  else
    a->Play(state);
}

void Enemy::Init() {
  FindParts();
  if (engine::Animator* a = anim.Get()) {
    // The animator sits on a child, which may have drifted from the root; zeroing its local
    // position brings the visible figure back.
    a->transform()->SetLocalPosition({0, 0, 0});
    a->Play(startAnim);
  }
  if (engine::Rigidbody* body = rigid.Get()) body->SetKinematic(true);
  die = false;
}

void Enemy::MoveToOriginPos() {
  transform()->SetLocalPosition(originPos);
  transform()->SetLocalEulerAngles(originAng);
}
