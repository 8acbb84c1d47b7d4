#pragma once
#include <cstdint>
#include <vector>

#include "engine/Math.h"

namespace engine {

class GameObject;

/// Position, rotation and scale of a scene object relative to its parent, and the
/// object's place in the hierarchy. Every scene object has exactly one.
class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject* gameObject() const { return owner_; }

  const Vec3& localPosition() const { return localPosition_; }
  const Quat& localRotation() const { return localRotation_; }
  const Vec3& localScale() const { return localScale_; }
  void SetLocalPosition(const Vec3& p);
  void SetLocalRotation(const Quat& q);
  void SetLocalScale(const Vec3& s);
  Vec3 localEulerAngles() const { return EulerFromQuat(localRotation_); }
  void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(QuatFromEuler(degrees)); }

  Vec3 position() const;
  Quat rotation() const;
  Vec3 eulerAngles() const { return EulerFromQuat(rotation()); }
  /// Product of the local scales up the hierarchy (ignores rotation shear).
  Vec3 lossyScale() const;
  void SetPosition(const Vec3& p);
  void SetRotation(const Quat& q);
  void SetEulerAngles(const Vec3& degrees) { SetRotation(QuatFromEuler(degrees)); }
  void SetPositionAndRotation(const Vec3& p, const Quat& q);

  Vec3 forward() const { return rotation() * kVec3Forward; }
  Vec3 right() const { return rotation() * kVec3Right; }
  Vec3 up() const { return rotation() * kVec3Up; }
  void LookAt(const Vec3& worldPoint, const Vec3& worldUp = kVec3Up);
  void Translate(const Vec3& worldDelta) { SetPosition(position() + worldDelta); }

  const Mat4& localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const;
  Vec3 TransformPoint(const Vec3& localPoint) const;
  Vec3 InverseTransformPoint(const Vec3& worldPoint) const;
  Vec3 TransformDirection(const Vec3& localDir) const { return rotation() * localDir; }

  Transform* parent() const { return parent_; }
  /// Re-parents; with keepWorld the world pose stays as it was, else the local one.
  void SetParent(Transform* newParent, bool keepWorld = true);
  const std::vector<Transform*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const { return children_.at(i); }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  /// Direct child by name, or a "a/b/c" path of names below this transform.
  Transform* Find(std::string_view pathOrName) const;
  Transform* root();
  bool IsChildOf(const Transform* ancestor) const;

  /// Bumped on every change of this transform or an ancestor; the physics layer
  /// uses it to tell code moves from its own.
  uint64_t version() const;
  /// The version of the last re-parenting of this transform or an ancestor (0: never);
  /// the physics layer treats such a move as a teleport, not a swing.
  uint64_t parentVersion() const { return parentVersion_; }

 private:
  friend class GameObject;
  friend class World;
  friend struct TransformWatch;  // the physics world's change feed, engine-internal
  void MarkDirty();
  void MarkReparented(uint64_t version);
  void Detach();

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1, 1, 1};
  mutable Mat4 world_{1.0f};
  mutable bool worldDirty_ = true;
  uint64_t localVersion_ = 1;
  mutable uint64_t cachedVersion_ = 0;
  uint64_t parentVersion_ = 0;
  std::vector<uint32_t>* changes_ = nullptr;
  uint32_t watchToken_ = 0;
  bool changeReported_ = false;
};

}  // namespace engine
