/*
 * Converts colours to and from hex text, and quaternions to and from Euler angles in degrees. The
 * two Euler functions must keep the same axis order, or a round trip would change the rotation.
 */
#include "engine/Math.h"

#include <algorithm>
#include <cmath>
#include <fmt/core.h>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
// Two hex digits as 0 to 1, with -1 marking a bad digit: "80" gives 128 / 255, about 0.502. The
// caller makes sure both characters exist.
float Channel(std::string_view s, std::size_t at) {
  int hi = HexDigit(s[at]), lo = HexDigit(s[at + 1]);
  return (hi < 0 || lo < 0) ? -1.0f : static_cast<float>(hi * 16 + lo) / 255.0f;
}
float Wrap360(float d) {
  float w = std::fmod(d, 360.0f);
  if (w < 0) w += 360.0f;
  // Rounding noise just below zero would otherwise show as nearly 360.
  if (w >= 360.0f - 1e-4f) w = 0;
  return w;
}
}  // namespace

std::optional<Color> ParseHtmlColor(std::string_view text) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
  Color c;
  float* channels[] = {&c.r, &c.g, &c.b, &c.a};
  // Seven characters fill r, g and b and leave alpha at Color's default; nine fill alpha too.
  for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
    float v = Channel(text, 1 + i * 2);
    if (v < 0) return std::nullopt;
    *channels[i] = v;
  }
  return c;
}

std::string ToHtmlColor(const Color& c) {
  auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  std::string s = fmt::format("#{:02X}{:02X}{:02X}", byte(c.r), byte(c.g), byte(c.b));
  if (c.a < 1.0f) s += fmt::format("{:02X}", byte(c.a));
  return s;
}

// t is not clamped, so values outside 0 to 1 extrapolate.
Color Lerp(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Quat QuatFromEuler(const Vec3& degrees) {
  Vec3 r = glm::radians(degrees);
  Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
  Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
  Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
  // Applied to a vector, this turns about z first, then x, then y.
  return qy * qx * qz;
}

Vec3 EulerFromQuat(const Quat& qIn) {
  // Inverse of R = Ry * Rx * Rz.
  Mat4 m = glm::mat4_cast(glm::normalize(qIn));
  // m[col][row]
  float sx = -m[2][1];
  // Rounding can push the value just past 1, where asin gives NaN.
  sx = std::clamp(sx, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  // Near x = 90 or -90 degrees, y and z turn about the same axis and cannot be told apart, so z
  // becomes 0 and y takes the whole turn.
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

bool IsFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace engine
