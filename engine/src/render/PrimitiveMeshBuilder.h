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

/// Detail by size on screen: high for the big shapes, low for the many small ones, tiny for
/// those a few dozen pixels across (where a rounded box is drawn as a plain cube).
enum class MeshDetail { Tiny, Low, High };
inline constexpr int kMeshDetails = 3;

/// CPU geometry of a built-in shape, sized to exactly the bounds MeshFilter::localBounds() gives.
MeshData BuildPrimitiveMesh(PrimitiveMesh shape, MeshDetail detail = MeshDetail::High);

/// Corner radius of the rounded box, in units of its 1 x 1 x 1 size.
inline constexpr float kRoundedBoxRadius = 0.1f;

}  // namespace engine::render
