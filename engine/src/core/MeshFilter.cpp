/*
 * Maps each primitive mesh to fixed local bounds, before any transform is applied.
 */
#include "engine/MeshFilter.h"

namespace engine {

Bounds MeshFilter::localBounds() const {
  switch (mesh) {
    case PrimitiveMesh::None: return {};
    case PrimitiveMesh::Cube:
    case PrimitiveMesh::RoundedBox:
    case PrimitiveMesh::Sphere: return {{0, 0, 0}, {1, 1, 1}};
    case PrimitiveMesh::Cylinder:
    case PrimitiveMesh::Capsule:
    case PrimitiveMesh::Cone: return {{0, 0, 0}, {1, 2, 1}};
    // Flat meshes have a zero in one axis: y for the plane, z for the quad.
    case PrimitiveMesh::Plane: return {{0, 0, 0}, {10, 0, 10}};
    case PrimitiveMesh::Quad: return {{0, 0, 0}, {1, 1, 0}};
  }
  return {};
}

}  // namespace engine
