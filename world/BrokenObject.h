#pragma once
#include <string>

#include "engine/Collider.h"
#include "engine/Component.h"
#include "engine/Material.h"
#include "engine/Math.h"
#include "engine/MeshRenderer.h"
#include "engine/Ref.h"
#include "engine/Rigidbody.h"
#include "player/CamShake.h"

namespace engine {
class Transform;
}

/// A breakable object: each contact with a collider tagged "Weapon" costs a hit point and
/// knocks the object away; the last one breaks it. A broken object counts toward the stage,
/// shakes the camera and then plays its "Broken" state (an animator on its root), bursts
/// into its leaf pieces, or flies off whole. SetOriginal puts it back together for its pool.
class BrokenObject : public engine::Component {
 public:
  CamShake camShakeValues;
  int maxHp = 10;
  bool colorChange = false;
  engine::Ref<engine::MeshRenderer> render;
  engine::Ref<engine::Material> originMaterial;
  engine::Ref<engine::Material> brokenMaterial;
  int currentHp = 10;
  bool isBroken = false;
  engine::Ref<engine::Rigidbody> rigid;
  engine::Ref<engine::Collider> coll;
  bool hasOrigin = false;
  engine::Vec3 originPos{0, 0, 0};
  engine::Vec3 originAng{0, 0, 0};

  void Awake() override;
  void OnTriggerEnter(engine::Collider* other) override;

  /// "Money_Effect" for the "SaftyBox", else "Hit_Effect".
  std::string GetParticleName() const;
  void BreakObject();
  /// Bursts the pieces below `_transform`, each flung from its direct parent.
  void ExplosionChild(engine::Transform* _transform);
  /// Flies off whole.
  void SingleExplosion();
  /// Intact, hittable and in the current theme's colours.
  void Init();
  /// The current theme's props material for the leaf pieces named "#..." below `_transform`.
  void SetColor(engine::Transform* _transform, engine::Material* mat);
  /// Remembers the local pose SetOriginal returns to.
  void SaveOriginalInfo();
  /// Puts the object back together, inert, ready for its pool.
  void SetOriginal();
  /// Restores the pieces and particle children below `parent`.
  void InitChild(engine::Transform* parent);

 private:
  /// The effect template `name` at this object's position, playing; nothing when missing.
  void PlayEffect(const std::string& name);
};
