#include "render/PrimitiveMeshBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine::render {

namespace {

constexpr float kPi = 3.14159265358979f;

// Segments round a curved shape, and how a box's edges are rounded. Kept low: a software
// rasteriser pays for every small triangle, and shapes are small on a phone screen. Arcs
// of two steps per face (300 triangles a box against 108 for one) looked the same on the
// furniture of a full stage and only added thin slivers along the edges.
enum class BoxEdge { Sharp, Bevel, Arc };
struct Detail {
  int segments;
  BoxEdge edge;
};
Detail DetailOf(MeshDetail d) {
  switch (d) {
    case MeshDetail::High: return {16, BoxEdge::Arc};
    case MeshDetail::Low: return {12, BoxEdge::Bevel};
    case MeshDetail::Tiny: break;
  }
  return {8, BoxEdge::Sharp};
}

uint32_t AddVertex(MeshData& m, Vec3 p, Vec3 n, Vec2 uv) {
  m.vertices.push_back({p, glm::normalize(n), uv});
  return static_cast<uint32_t>(m.vertices.size() - 1);
}

// Orders the triangle so that it faces the way its vertex normals point; the generators
// below then only have to get positions and normals right.
void AddTriangle(MeshData& m, uint32_t a, uint32_t b, uint32_t c) {
  const auto& va = m.vertices[a];
  const auto& vb = m.vertices[b];
  const auto& vc = m.vertices[c];
  Vec3 face = glm::cross(vb.position - va.position, vc.position - va.position);
  if (glm::dot(face, face) < 1e-14f) return;  // degenerate (pole or apex fans)
  if (glm::dot(face, va.normal + vb.normal + vc.normal) < 0) std::swap(b, c);
  m.indices.insert(m.indices.end(), {a, b, c});
}

// A rows x cols grid of vertices, row-major, stitched into quads.
void StitchGrid(MeshData& m, uint32_t first, int rows, int cols) {
  for (int r = 0; r + 1 < rows; ++r)
    for (int c = 0; c + 1 < cols; ++c) {
      uint32_t i0 = first + r * cols + c, i1 = i0 + 1, i2 = i0 + cols, i3 = i2 + 1;
      AddTriangle(m, i0, i1, i3);
      AddTriangle(m, i0, i3, i2);
    }
}

// Face axes of a cube: normal, u axis, v axis.
constexpr std::array<std::array<Vec3, 3>, 6> kFaces{{
    {{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}},
    {{{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}},
    {{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}},
    {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}},
    {{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}},
    {{{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}},
}};

MeshData Cube() {
  MeshData m;
  for (const auto& f : kFaces) {
    uint32_t first = static_cast<uint32_t>(m.vertices.size());
    for (int v = 0; v < 2; ++v)
      for (int u = 0; u < 2; ++u) {
        Vec3 p = 0.5f * f[0] + (u - 0.5f) * f[1] + (v - 0.5f) * f[2];
        AddVertex(m, p, f[0], {float(u), float(v)});
      }
    StitchGrid(m, first, 2, 2);
  }
  return m;
}

// Each face is a grid whose outer rows are pushed onto quarter-circle arcs around an inner
// box; neighbouring faces meet on the 45 degree line with identical positions and normals.
MeshData RoundedBox(int arcSteps) {
  const float r = kRoundedBoxRadius, h = 0.5f - r;
  std::vector<float> coords;
  for (int i = arcSteps; i >= 0; --i) coords.push_back(-h - r * std::tan(kPi / 4 * i / arcSteps));
  for (int i = 0; i <= arcSteps; ++i) coords.push_back(h + r * std::tan(kPi / 4 * i / arcSteps));
  const int n = static_cast<int>(coords.size());
  MeshData m;
  for (const auto& f : kFaces) {
    uint32_t first = static_cast<uint32_t>(m.vertices.size());
    for (int v = 0; v < n; ++v)
      for (int u = 0; u < n; ++u) {
        Vec3 p = 0.5f * f[0] + coords[u] * f[1] + coords[v] * f[2];
        Vec3 inner = glm::clamp(p, Vec3(-h), Vec3(h));
        Vec3 dir = glm::normalize(p - inner);
        AddVertex(m, inner + r * dir, dir, {coords[u] + 0.5f, coords[v] + 0.5f});
      }
    StitchGrid(m, first, n, n);
  }
  return m;
}

// The coarsest rounding: each face's inner square, flat bevels between neighbouring faces
// and a triangle at each corner, all sharing the squares' corners (24 vertices, 44
// triangles against 108 for one arc step). The bevels' vertices carry the normals of the
// faces they join, so the light still turns smoothly round an edge.
MeshData ChamferedBox() {
  const float h = 0.5f - kRoundedBoxRadius;
  MeshData m;
  // The corner of face `f`'s inner square nearest the box corner in direction `s` (+-1 each).
  auto corner = [&](int f, Vec3 s) {
    const auto& [n, u, v] = kFaces[f];
    Vec3 p = 0.5f * n + h * (s - n * glm::dot(s, n));
    for (uint32_t i = 0; i < m.vertices.size(); ++i)
      if (m.vertices[i].normal == n && glm::length(m.vertices[i].position - p) < 1e-6f) return i;
    return AddVertex(m, p, n, {glm::dot(p, u) + 0.5f, glm::dot(p, v) + 0.5f});
  };
  auto faceOf = [](Vec3 n) {
    for (int f = 0; f < 6; ++f)
      if (kFaces[f][0] == n) return f;
    return 0;
  };
  for (int f = 0; f < 6; ++f) {
    const auto& [n, u, v] = kFaces[f];
    uint32_t a = corner(f, -u - v), b = corner(f, u - v), c = corner(f, u + v), d = corner(f, -u + v);
    AddTriangle(m, a, b, c);
    AddTriangle(m, a, c, d);
  }
  for (int a = 0; a < 6; ++a)
    for (int b = a + 1; b < 6; ++b) {
      Vec3 na = kFaces[a][0], nb = kFaces[b][0];
      if (glm::dot(na, nb) != 0.0f) continue;  // opposite faces share no edge
      Vec3 e = glm::cross(na, nb);
      uint32_t a0 = corner(a, na + nb - e), a1 = corner(a, na + nb + e);
      uint32_t b0 = corner(b, na + nb - e), b1 = corner(b, na + nb + e);
      AddTriangle(m, a0, a1, b1);
      AddTriangle(m, a0, b1, b0);
    }
  for (int i = 0; i < 8; ++i) {
    Vec3 s(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
    AddTriangle(m, corner(faceOf({s.x, 0, 0}), s), corner(faceOf({0, s.y, 0}), s), corner(faceOf({0, 0, s.z}), s));
  }
  return m;
}

// A surface of revolution around y: profile points (radius, y) with their 2D normals.
struct ProfilePoint {
  float radius, y;
  Vec2 normal;  // (outward, up)
  float v;
};

void Revolve(MeshData& m, const std::vector<ProfilePoint>& profile, int segments) {
  uint32_t first = static_cast<uint32_t>(m.vertices.size());
  for (const auto& p : profile)
    for (int s = 0; s <= segments; ++s) {
      float a = 2 * kPi * s / segments;
      Vec3 radial{std::sin(a), 0, std::cos(a)};
      Vec3 n = radial * p.normal.x + Vec3(0, p.normal.y, 0);
      AddVertex(m, radial * p.radius + Vec3(0, p.y, 0), n, {float(s) / segments, p.v});
    }
  StitchGrid(m, first, static_cast<int>(profile.size()), segments + 1);
}

void Cap(MeshData& m, float y, float radius, float facing, int segments) {
  uint32_t centre = AddVertex(m, {0, y, 0}, {0, facing, 0}, {0.5f, 0.5f});
  uint32_t first = static_cast<uint32_t>(m.vertices.size());
  for (int s = 0; s <= segments; ++s) {
    float a = 2 * kPi * s / segments;
    AddVertex(m, {std::sin(a) * radius, y, std::cos(a) * radius}, {0, facing, 0},
              {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
  }
  for (int s = 0; s < segments; ++s) AddTriangle(m, centre, first + s, first + s + 1);
}

// Rings of a hemisphere (or a whole sphere) of the given radius centred at centreY.
void SphereRings(std::vector<ProfilePoint>& out, float radius, float centreY, float fromAngle,
                 float toAngle, int steps, float v0, float v1) {
  for (int i = 0; i <= steps; ++i) {
    float t = float(i) / steps;
    float a = fromAngle + (toAngle - fromAngle) * t;  // angle from the +y pole
    Vec2 n{std::sin(a), std::cos(a)};
    out.push_back({radius * n.x, centreY + radius * n.y, n, v0 + (v1 - v0) * t});
  }
}

MeshData Sphere(int segments) {
  std::vector<ProfilePoint> profile;
  SphereRings(profile, 0.5f, 0, 0, kPi, segments / 2, 1, 0);
  MeshData m;
  Revolve(m, profile, segments);
  return m;
}

MeshData Cylinder(int segments) {
  MeshData m;
  Revolve(m, {{0.5f, 1, {1, 0}, 1}, {0.5f, -1, {1, 0}, 0}}, segments);
  Cap(m, 1, 0.5f, 1, segments);
  Cap(m, -1, 0.5f, -1, segments);
  return m;
}

MeshData Capsule(int segments) {
  std::vector<ProfilePoint> profile;
  SphereRings(profile, 0.5f, 0.5f, 0, kPi / 2, segments / 4, 1, 0.75f);
  SphereRings(profile, 0.5f, -0.5f, kPi / 2, kPi, segments / 4, 0.25f, 0);
  MeshData m;
  Revolve(m, profile, segments);
  return m;
}

MeshData Cone(int segments) {
  // Slope normal of a side going from radius 0.5 at y = -1 to the apex at y = 1.
  Vec2 n = glm::normalize(Vec2(2.0f, 0.5f));
  MeshData m;
  Revolve(m, {{0, 1, n, 1}, {0.5f, -1, n, 0}}, segments);
  Cap(m, -1, 0.5f, -1, segments);
  return m;
}

MeshData Plane() {
  MeshData m;
  for (int v = 0; v < 2; ++v)
    for (int u = 0; u < 2; ++u) AddVertex(m, {(u - 0.5f) * 10, 0, (v - 0.5f) * 10}, {0, 1, 0}, {float(u), float(v)});
  StitchGrid(m, 0, 2, 2);
  return m;
}

MeshData Quad() {
  MeshData m;
  for (int v = 0; v < 2; ++v)
    for (int u = 0; u < 2; ++u) AddVertex(m, {u - 0.5f, v - 0.5f, 0}, {0, 0, -1}, {float(u), float(v)});
  StitchGrid(m, 0, 2, 2);
  return m;
}

}  // namespace

MeshData BuildPrimitiveMesh(PrimitiveMesh shape, MeshDetail detail) {
  Detail d = DetailOf(detail);
  switch (shape) {
    case PrimitiveMesh::None: return {};
    case PrimitiveMesh::Cube: return Cube();
    case PrimitiveMesh::RoundedBox:
      return d.edge == BoxEdge::Arc ? RoundedBox(1) : d.edge == BoxEdge::Bevel ? ChamferedBox() : Cube();
    case PrimitiveMesh::Sphere: return Sphere(d.segments);
    case PrimitiveMesh::Cylinder: return Cylinder(d.segments);
    case PrimitiveMesh::Capsule: return Capsule(d.segments);
    case PrimitiveMesh::Cone: return Cone(d.segments);
    case PrimitiveMesh::Plane: return Plane();
    case PrimitiveMesh::Quad: return Quad();
  }
  return {};
}

}  // namespace engine::render
