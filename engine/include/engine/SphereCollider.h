#pragma once
#include "engine/Collider.h"

namespace engine {

/// Sphere collider; the radius scales with the largest axis of the object's scale.
class SphereCollider : public Collider {
 public:
  float radius() const { return radius_; }
  /// Negative radii are logged and made positive, zero ones logged and made 1 mm.
  void SetRadius(float radius);
  ColliderGeometry geometry() const override;

 private:
  float radius_ = 0.5f;
};

}  // namespace engine
