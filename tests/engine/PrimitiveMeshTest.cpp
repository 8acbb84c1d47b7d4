#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.h"
#include "engine/MeshFilter.h"
#include "render/PrimitiveMeshBuilder.h"

using namespace engine;

namespace {

// Colliders are sized from MeshFilter::localBounds(), so the drawn shape must fill
// exactly those bounds at every detail the renderer picks by size on screen, with normals
// pointing out and triangles facing along them (back faces are culled: a wrongly wound
// triangle is a hole in the furniture).
TEST(PrimitiveMeshTest, EveryShapeFillsItsStatedBoundsAndFacesOutward) {
  Engine eng;
  auto* filter = eng.world().CreateObject("Shape")->AddComponent<MeshFilter>();
  struct Case {
    PrimitiveMesh shape;
    const char* name;
    bool closed;
    Vec3 facing;  // normal of the open shapes
  } cases[] = {
      {PrimitiveMesh::Cube, "Cube", true, {}},         {PrimitiveMesh::RoundedBox, "RoundedBox", true, {}},
      {PrimitiveMesh::Sphere, "Sphere", true, {}},     {PrimitiveMesh::Cylinder, "Cylinder", true, {}},
      {PrimitiveMesh::Capsule, "Capsule", true, {}},   {PrimitiveMesh::Cone, "Cone", true, {}},
      {PrimitiveMesh::Plane, "Plane", false, {0, 1, 0}}, {PrimitiveMesh::Quad, "Quad", false, {0, 0, -1}},
  };
  for (const Case& c : cases) {
    for (int detail = 0; detail < render::kMeshDetails; ++detail) {
      SCOPED_TRACE(std::string(c.name) + " detail " + std::to_string(detail));
      filter->mesh = c.shape;
      Bounds want = filter->localBounds();
      render::MeshData m = render::BuildPrimitiveMesh(c.shape, static_cast<render::MeshDetail>(detail));
      ASSERT_FALSE(m.indices.empty());
      ASSERT_EQ(m.indices.size() % 3, 0u);

      Vec3 lo(1e9f), hi(-1e9f);
      for (const auto& v : m.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
        if (c.closed) EXPECT_GE(glm::dot(v.normal, v.position - want.center), -1e-4f);
        else EXPECT_NEAR(glm::dot(v.normal, c.facing), 1.0f, 1e-5f);
      }
      for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(hi[axis] - lo[axis], want.size[axis], 1e-4f) << "axis " << axis;
        EXPECT_NEAR((hi[axis] + lo[axis]) * 0.5f, want.center[axis], 1e-4f) << "axis " << axis;
      }
      for (std::size_t i = 0; i < m.indices.size(); i += 3) {
        ASSERT_LT(std::max({m.indices[i], m.indices[i + 1], m.indices[i + 2]}), m.vertices.size());
        const auto &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]], &d = m.vertices[m.indices[i + 2]];
        Vec3 face = glm::cross(b.position - a.position, d.position - a.position);
        EXPECT_GT(glm::dot(face, a.normal + b.normal + d.normal), 0.0f) << "triangle " << i / 3;
      }
    }
  }
}

}  // namespace
