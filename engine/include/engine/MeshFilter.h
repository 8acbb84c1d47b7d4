#pragma once
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

/// Axis-aligned box in an object's local space.
struct Bounds {
  Vec3 center{0, 0, 0};
  Vec3 size{0, 0, 0};
};

/// The built-in shapes every template is made of. All are centred on their origin.
enum class PrimitiveMesh { None, Cube, RoundedBox, Sphere, Cylinder, Capsule, Cone, Plane, Quad };

/// Which mesh an object draws. The renderer reads the shape; the physics layer reads
/// the bounds when it sizes a box collider added at run time.
class MeshFilter : public Component {
 public:
  PrimitiveMesh mesh = PrimitiveMesh::Cube;
  /// Local bounds of the mesh: cube, rounded box, sphere 1 x 1 x 1; cylinder, capsule,
  /// cone 1 x 2 x 1; plane 10 x 0 x 10 (on y = 0); quad 1 x 1 x 0 (facing -z).
  Bounds localBounds() const;
};

}  // namespace engine
