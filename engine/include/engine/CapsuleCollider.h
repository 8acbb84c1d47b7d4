#pragma once
#include "engine/Collider.h"

namespace engine {

/// Capsule collider along one local axis. `height` is end to end, caps included; a
/// height below twice the radius gives a sphere.
class CapsuleCollider : public Collider {
 public:
  float radius() const { return radius_; }
  void SetRadius(float radius);
  float height() const { return height_; }
  void SetHeight(float height);
  /// 0 = x, 1 = y, 2 = z; anything else is logged and ignored.
  int direction() const { return direction_; }
  void SetDirection(int direction);
  ColliderGeometry geometry() const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2;
  int direction_ = 1;
};

}  // namespace engine
