#pragma once
#include "engine/BoxCollider.h"
#include "engine/Component.h"
#include "engine/Material.h"
#include "engine/Math.h"
#include "engine/MeshRenderer.h"
#include "engine/Ref.h"
#include "engine/Rigidbody.h"

namespace engine {
class Transform;
}

/// A leaf piece of a breakable object that flies off as a fragment when the object bursts
/// and is put back at its recorded pose and material when the object is restored. Added on
/// the piece's first burst or restore; it stays on the piece, also while pooled.
class BrokenParts : public engine::Component {
 public:
  engine::Ref<engine::BoxCollider> coll;
  engine::Ref<engine::Rigidbody> rigid;
  engine::Vec3 originPos{0, 0, 0};
  engine::Vec3 originAng{0, 0, 0};
  engine::Vec3 originSca{0, 0, 0};
  engine::Ref<engine::MeshRenderer> render;
  engine::Ref<engine::Material> originMaterial;
  engine::Ref<engine::Material> brokenMaterial;
  bool isInit = false;

  /// Records the intact pose and material; gives the piece a box collider and a body.
  void Init();
  /// Frees the piece and flings it away from `parent`'s position.
  void Explosion(engine::Transform* parent);
  /// Back to the recorded pose and material, frozen, collider off.
  void ReturnToOrigin();
};
