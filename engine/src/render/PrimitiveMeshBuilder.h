#pragma once
#include <cstdint>
#include <vector>

#include "engine/Math.h"
#include "engine/MeshFilter.h"

namespace engine::render {

struct MeshVertex {
  Vec3 position;
  Vec3 normal;
  Vec2 uv;
};

/// Triangles wound counter-clockwise seen from the side the normals point to.
struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;
};

/// High detail for shapes that are big on screen, low for the many small ones.
enum class MeshDetail { Low, High };

/// CPU geometry of a built-in shape, sized to exactly the bounds MeshFilter::localBounds() gives.
MeshData BuildPrimitiveMesh(PrimitiveMesh shape, MeshDetail detail = MeshDetail::High);

/// Corner radius of the rounded box, in units of its 1 x 1 x 1 size.
inline constexpr float kRoundedBoxRadius = 0.1f;

}  // namespace engine::render
