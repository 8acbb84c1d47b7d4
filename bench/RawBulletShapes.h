#pragma once
// Shapes for the hand-built Bullet worlds the benchmarks set against the physics layer.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace benchrig {

/// A shape of the raw world's own, equal to one of the layer's: the layer frees a broken
/// object's shapes while the run goes on, so the copy must not point at them.
inline std::unique_ptr<btCollisionShape> CloneShape(const btCollisionShape* shape,
                                                    std::vector<std::unique_ptr<btCollisionShape>>& children) {
  std::unique_ptr<btCollisionShape> copy;
  switch (shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE:
      copy = std::make_unique<btBoxShape>(static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin());
      break;
    case SPHERE_SHAPE_PROXYTYPE:
      copy = std::make_unique<btSphereShape>(static_cast<const btSphereShape*>(shape)->getRadius());
      break;
    case CAPSULE_SHAPE_PROXYTYPE: {
      auto* c = static_cast<const btCapsuleShape*>(shape);
      float r = c->getRadius(), straight = 2 * c->getHalfHeight();
      int axis = c->getUpAxis();
      if (axis == 0) copy = std::make_unique<btCapsuleShapeX>(r, straight);
      else if (axis == 1) copy = std::make_unique<btCapsuleShape>(r, straight);
      else copy = std::make_unique<btCapsuleShapeZ>(r, straight);
      break;
    }
    case COMPOUND_SHAPE_PROXYTYPE: {
      auto* c = static_cast<const btCompoundShape*>(shape);
      auto compound = std::make_unique<btCompoundShape>();
      for (int i = 0; i < c->getNumChildShapes(); ++i) {
        children.push_back(CloneShape(c->getChildShape(i), children));
        compound->addChildShape(c->getChildTransform(i), children.back().get());
      }
      copy = std::move(compound);
      break;
    }
    default:
      copy = std::make_unique<btEmptyShape>();
      break;
  }
  copy->setMargin(shape->getMargin());
  return copy;
}

}  // namespace benchrig
