/*
 * Turns one mesh piece into a physics fragment and back. Whichever of Explosion and ReturnToOrigin
 * comes first runs Init, so the piece must still be intact at that call: the pose and material
 * found then are what later restores return to. Explosion frees and pushes the piece and may start
 * its gray fade; ReturnToOrigin undoes all of this.
 */
#include "world/BrokenParts.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Layers.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "framework/Managers.h"
#include "game/GameManager.h"
#include "world/GrayFade.h"

void BrokenParts::Init() {
  gameObject()->SetLayer(engine::Layers::LayerFromData("BrokenParts", gameObject()->name()));
  isInit = true;
  engine::Transform* t = transform();
  originPos = t->localPosition();
  originAng = t->localEulerAngles();
  originSca = t->localScale();
  render = gameObject()->GetComponent<engine::MeshRenderer>();
  coll = gameObject()->GetOrAddComponent<engine::BoxCollider>();
  rigid = gameObject()->GetOrAddComponent<engine::Rigidbody>();
  if (engine::MeshRenderer* r = render.Get()) originMaterial = r->sharedMaterial();
}

void BrokenParts::Explosion(engine::Transform* parent) {
  if (!isInit) Init();
  engine::MeshRenderer* r = render.Get();
  if (!r) return;
  coll->SetEnabled(true);
  rigid->SetKinematic(false);

  engine::Vec3 v{0, 15, 0};
  float force = 500;
  float radius = 50;
  // Pieces tagged "SubObject" scatter more: up to 3 sideways on x and z, and a blast of 700
  // instead of 500.
  if (gameObject()->CompareTag("SubObject")) {
    v.x += engine::GameRandom().Range(-3.0f, 3.0f);
    v.z += engine::GameRandom().Range(-3.0f, 3.0f);
    force = 700;
    radius = 70;
  }
  rigid->AddExplosionForce(force, parent->position(), radius);
  rigid->AddForce(v, engine::ForceMode::Impulse);

  if (!Managers::Game().objMakeGray) return;
  // BrokenObject::SetColor writes the theme material into originMaterial, so the fade starts from
  // the themed look.
  GrayFade::Start(r, originMaterial.Get(), &brokenMaterial, this);
}

void BrokenParts::ReturnToOrigin() {
  if (!isInit) Init();
  engine::MeshRenderer* r = render.Get();
  if (!r) {
    engine::Log::Info("No Render!!");
    return;
  }
  if (!r->sharedMaterial()) engine::Log::Error("{}", gameObject()->name());
  // A fade still running ends now, so its fade material is back in the queue before the
  // piece takes its own material again.
  GrayFade::Complete(r);
  coll->SetEnabled(false);
  rigid->SetKinematic(true);
  r->SetMaterial(originMaterial.Get());
  engine::Transform* t = transform();
  t->SetLocalPosition(originPos);
  t->SetLocalEulerAngles(originAng);
  t->SetLocalScale(originSca);
}
