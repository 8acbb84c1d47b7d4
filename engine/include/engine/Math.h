#pragma once
// The engine's math vocabulary, on glm. Conventions: x right, y up, z forward (a
// left-handed frame); distances in metres, masses in kilograms, time in seconds;
// angles in degrees, Euler angles applied Z, then X, then Y about the world axes.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <optional>
#include <string_view>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// Colour as four floats r, g, b, a in 0..1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  friend bool operator==(const Color&, const Color&) = default;
  Vec4 ToVec4() const { return {r, g, b, a}; }
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

/// Parses "#RRGGBB" (alpha 1) or "#RRGGBBAA"; anything else gives nothing.
std::optional<Color> ParseHtmlColor(std::string_view text);
/// Writes "#RRGGBB", or "#RRGGBBAA" when alpha is below 1.
std::string ToHtmlColor(const Color& c);
Color Lerp(const Color& a, const Color& b, float t);

/// Rotation from Euler degrees (Z first, then X, then Y, about the world axes).
Quat QuatFromEuler(const Vec3& degrees);
/// Euler degrees of a rotation, each in [0, 360).
Vec3 EulerFromQuat(const Quat& q);

inline constexpr Vec3 kVec3Zero{0, 0, 0};
inline constexpr Vec3 kVec3One{1, 1, 1};
inline constexpr Vec3 kVec3Up{0, 1, 0};
inline constexpr Vec3 kVec3Forward{0, 0, 1};
inline constexpr Vec3 kVec3Right{1, 0, 0};

inline Quat QuatIdentity() { return Quat(1, 0, 0, 0); }
bool IsFinite(const Vec3& v);

}  // namespace engine
