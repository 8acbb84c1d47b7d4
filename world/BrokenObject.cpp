#include "world/BrokenObject.h"

#include <vector>

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Haptics.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/Template.h"
#include "engine/Transform.h"
#include "framework/Define.h"
#include "framework/Managers.h"
#include "framework/ResourceManager.h"
#include "framework/SoundManager.h"
#include "framework/Util.h"
#include "game/GameManager.h"
#include "player/CameraController.h"
#include "world/BrokenParts.h"
#include "world/GrayFade.h"

namespace {

// Every pooled copy of a template has the same fault: say it once per template and fault.
void ReportOnce(const std::string& templateName, const std::string& problem) {
  const std::string line = "BrokenObject: " + templateName + ": " + problem;
  if (Managers::Resource().FirstReport(line)) engine::Log::Error("{}", line);
}

std::vector<engine::Transform*> ChildrenOf(engine::Transform* t) { return t->children(); }

}  // namespace

void BrokenObject::Awake() {
  engine::GameObject* go = gameObject();
  if (!rigid) rigid = go->GetComponent<engine::Rigidbody>();
  if (!coll) coll = go->GetComponent<engine::Collider>();
  if (!rigid) ReportOnce(go->name(), "no Rigidbody on the root; it is neither knocked back nor thrown");
  if (!coll) ReportOnce(go->name(), "no collider on the root; nothing can hit it");
  if (auto* r = go->GetComponent<engine::MeshRenderer>()) {
    render = r;
    originMaterial = r->sharedMaterial();
  }
}

std::string BrokenObject::GetParticleName() const {
  return gameObject()->name() == "SaftyBox" ? "Money_Effect" : "Hit_Effect";
}

void BrokenObject::OnTriggerEnter(engine::Collider* other) {
  if (isBroken || !other->gameObject()->CompareTag("Weapon")) return;
  SoundManager& sound = Managers::Sound();
  sound.Play(sound.GetOrAddAudioClip("Sound_Hit_1", Define::Sound::Effect), Define::Sound::Effect, 1);

  if (--currentHp <= 0) {
    currentHp = 0;
    BreakObject();
    return;
  }
  engine::Vec3 d = transform()->position() - other->gameObject()->transform()->position();
  const float length = glm::length(d);
  // A weapon at the very centre gives no direction: the push is then straight up.
  d = length > 1e-6f ? d / length : engine::Vec3(0);
  if (engine::Rigidbody* body = rigid.Get())
    body->AddForce((d + engine::Vec3(0, 3, 0)) * 3.5f, engine::ForceMode::Impulse);
  PlayEffect(GetParticleName());
  Util::PlayVibrate(engine::HapticType::Selection);
}

void BrokenObject::BreakObject() {
  Util::PlayVibrate(engine::HapticType::Success);
  // A scene without a camera rig (tests, the smash demo) breaks without a shake.
  if (CameraController* cam = Managers::Game().camController.Get())
    cam->ShakeCamera(camShakeValues.time, camShakeValues.power, camShakeValues.frequncy);
  Managers::Game().IsBrokenObject();
  PlayEffect("Broken_Effect");

  if (engine::Rigidbody* body = rigid.Get()) body->SetKinematic(true);
  if (engine::Collider* c = coll.Get()) c->SetEnabled(false);
  isBroken = true;

  if (auto* animator = gameObject()->GetComponent<engine::Animator>())
    animator->Play("Broken");
  else if (transform()->childCount() > 0)
    ExplosionChild(transform());
  else
    SingleExplosion();
}

void BrokenObject::ExplosionChild(engine::Transform* _transform) {
  for (engine::Transform* child : ChildrenOf(_transform)) {
    engine::GameObject* go = child->gameObject();
    if (go->GetComponent<engine::ParticleSystem>())
      go->SetActive(false);
    else if (child->childCount() > 0)
      ExplosionChild(child);
    else if (go->GetComponent<engine::MeshRenderer>())
      go->GetOrAddComponent<BrokenParts>()->Explosion(_transform);
  }
}

void BrokenObject::SingleExplosion() {
  if (engine::Collider* c = coll.Get()) c->SetEnabled(true);
  if (engine::Rigidbody* body = rigid.Get()) {
    body->SetKinematic(false);
    body->AddExplosionForce(500, transform()->position(), 50);
    body->AddForce({0, 15, 0}, engine::ForceMode::Impulse);
  }
  if (!Managers::Game().objMakeGray) return;
  engine::MeshRenderer* r = render.Get();
  if (!r) return;
  // The look the object shows now (its theme colour, if it took one), not the template's.
  GrayFade::Start(r, r->sharedMaterial(), &brokenMaterial, this);
}

void BrokenObject::Init() {
  if (auto* animator = gameObject()->GetComponent<engine::Animator>())
    animator->Play("Init");
  else if (engine::Rigidbody* body = rigid.Get())
    body->SetKinematic(false);
  if (engine::Collider* c = coll.Get()) c->SetEnabled(true);
  isBroken = false;
  currentHp = maxHp;

  if (!colorChange) return;
  engine::Material* mat = Managers::Resource().GetProbsMaterial();
  // A theme material missing from the storage has been reported; the template's look stays.
  if (!mat) return;
  if (auto* r = gameObject()->GetComponent<engine::MeshRenderer>())
    r->SetSharedMaterials(std::vector<engine::Material*>(std::max(1, r->materialCount()), mat));
  else
    SetColor(transform(), mat);
}

void BrokenObject::SetColor(engine::Transform* _transform, engine::Material* mat) {
  for (engine::Transform* child : ChildrenOf(_transform)) {
    engine::GameObject* go = child->gameObject();
    if (child->childCount() > 0) {
      SetColor(child, mat);
      continue;
    }
    auto* r = go->GetComponent<engine::MeshRenderer>();
    if (!r || !go->name().starts_with('#')) continue;
    r->SetSharedMaterial(mat);
    if (auto* part = go->GetComponent<BrokenParts>()) part->originMaterial = mat;
  }
}

void BrokenObject::SaveOriginalInfo() {
  hasOrigin = true;
  originPos = transform()->localPosition();
  originAng = transform()->localEulerAngles();
}

void BrokenObject::SetOriginal() {
  if (auto* animator = gameObject()->GetComponent<engine::Animator>())
    animator->Play("Init");
  else if (engine::Rigidbody* body = rigid.Get())
    body->SetKinematic(true);
  if (engine::Collider* c = coll.Get()) c->SetEnabled(false);
  InitChild(transform());
  if (hasOrigin) {
    transform()->SetLocalPosition(originPos);
    transform()->SetLocalEulerAngles(originAng);
  }
  if (engine::MeshRenderer* r = render.Get()) {
    // A whole-object fade still running ends first, so it cannot paint the restored object
    // with the broken material later, and its fade material goes back to the queue.
    GrayFade::Complete(r);
    r->SetMaterial(originMaterial.Get());
  }
}

void BrokenObject::InitChild(engine::Transform* parent) {
  for (engine::Transform* child : ChildrenOf(parent)) {
    engine::GameObject* go = child->gameObject();
    // Particle children first, as the burst tests them: one with children of its own comes back too.
    if (auto* particles = go->GetComponent<engine::ParticleSystem>()) {
      go->SetActive(true);
      particles->Play();
    } else if (child->childCount() > 0) {
      InitChild(child);
    } else if (go->GetComponent<engine::MeshRenderer>()) {
      go->GetOrAddComponent<BrokenParts>()->ReturnToOrigin();
    }
  }
}

void BrokenObject::PlayEffect(const std::string& name) {
  ResourceManager& resources = Managers::Resource();
  // Looked up first: the storage reports a missing name once, instantiating would warn at every hit.
  if (!resources.Load<engine::Template>(name)) {
    ReportOnce(gameObject()->name(), "no effect template \"" + name + "\"; it breaks without it");
    return;
  }
  engine::GameObject* effect = resources.Instantiate(name);
  if (!effect) return;
  effect->transform()->SetPosition(transform()->position());
  if (auto* particles = effect->GetComponent<engine::ParticleSystem>()) particles->Play();
}
