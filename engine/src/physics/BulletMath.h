/*
 * Converts vectors, rotations and transforms between glm and Bullet, and tests Bullet values for
 * NaN and infinity.
 */
#pragma once
// Conversions between the engine's glm types and Bullet's.
#include <LinearMath/btTransform.h>

#include "engine/Math.h"

namespace engine {

inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline btTransform ToBt(const Vec3& p, const Quat& q) { return btTransform(ToBt(q), ToBt(p)); }
inline Vec3 ToVec3(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
// The glm constructor takes w first, Bullet's takes it last; the identity is (1, 0, 0, 0) here and
// (0, 0, 0, 1) there.
inline Quat ToQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

inline bool IsFinite(const btVector3& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }
inline bool IsFinite(const btTransform& t) {
  // Bullet stores the rotation as a matrix; this quaternion is computed from it.
  const btQuaternion q = t.getRotation();
  return IsFinite(t.getOrigin()) && std::isfinite(q.x()) && std::isfinite(q.y()) && std::isfinite(q.z()) &&
         std::isfinite(q.w());
}

}  // namespace engine
