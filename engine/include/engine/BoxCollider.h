#pragma once
#include "engine/Collider.h"

namespace engine {

/// Box collider. One added while its object is in the scene takes the local bounds of
/// the object's MeshFilter (centre and size) unless its size or centre was set first.
class BoxCollider : public Collider {
 public:
  const Vec3& size() const { return size_; }
  /// Edge lengths; negative ones are logged and made positive, zero ones logged and made 1 mm.
  void SetSize(const Vec3& size);
  ColliderGeometry geometry() const override;
  void Awake() override;

 private:
  Vec3 size_{1, 1, 1};
  bool sizeGiven_ = false;
};

}  // namespace engine
