/*
 * Keeps position, rotation and scale relative to a parent and derives world values from them.
 * Setters change the local values and mark the whole subtree dirty; a world matrix is rebuilt only
 * when next read. World-space setters first convert their argument into the parent's space. Each
 * marking also draws a number from a shared counter, so that readers can detect changes by
 * comparing versions.
 */
#include "engine/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/GameObject.h"
#include "engine/World.h"

namespace engine {

namespace {
uint64_t gTransformVersion = 1;
}

void Transform::MarkDirty() {
  worldDirty_ = true;
  localVersion_ = ++gTransformVersion;
  // The flag limits a transform to one entry in the list while it stays set, however often it
  // moves.
  if (changes_ && !changeReported_) {
    changeReported_ = true;
    changes_->push_back(watchToken_);
  }
  // Children are visited even if this transform was already dirty, because each also needs a new
  // version and its own report.
  for (Transform* c : children_) c->MarkDirty();
}

uint64_t Transform::version() const { return localVersion_; }

// Gives the whole subtree one number, the version of the transform that was moved.
void Transform::MarkReparented(uint64_t version) {
  parentVersion_ = version;
  for (Transform* c : children_) c->MarkReparented(version);
}

void Transform::SetLocalPosition(const Vec3& p) {
  localPosition_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(const Quat& q) {
  // Kept at unit length, so the matrix built from it adds no scale.
  localRotation_ = glm::normalize(q);
  MarkDirty();
}
void Transform::SetLocalScale(const Vec3& s) {
  localScale_ = s;
  MarkDirty();
}

const Mat4& Transform::localToWorldMatrix() const {
  if (worldDirty_) {
    // Scale acts first, then rotation, then translation: with scale 2 and position (5, 0, 0), the
    // point (1, 0, 0) lands at (7, 0, 0) in the parent's space.
    Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                 glm::scale(Mat4(1.0f), localScale_);
    // The call climbs the chain and refreshes dirty ancestors on the way.
    world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
    worldDirty_ = false;
  }
  return world_;
}

Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vec3 Transform::position() const {
  if (!parent_) return localPosition_;
  return Vec3(localToWorldMatrix()[3]);
}

Quat Transform::rotation() const {
  Quat q = localRotation_;
  // Combines the quaternions instead of reading the matrix, where scale would be mixed in.
  for (Transform* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
  return q;
}

Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  // Multiplies axis by axis and ignores rotation, so the result is approximate for a turned child
  // under an unevenly scaled parent.
  for (Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
  return s;
}

void Transform::SetPosition(const Vec3& p) {
  if (!parent_) return SetLocalPosition(p);
  SetLocalPosition(Vec3(parent_->worldToLocalMatrix() * Vec4(p, 1.0f)));
}

void Transform::SetRotation(const Quat& q) {
  if (!parent_) return SetLocalRotation(q);
  // World rotation is parent times local, so the local one is the parent's inverse times world.
  SetLocalRotation(glm::inverse(parent_->rotation()) * q);
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
  // One change, not two: the physics world writes every awake body this way each step.
  if (parent_) {
    localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * q);
    localPosition_ = Vec3(parent_->worldToLocalMatrix() * Vec4(p, 1.0f));
  } else {
    localRotation_ = glm::normalize(q);
    localPosition_ = p;
  }
  MarkDirty();
}

void Transform::LookAt(const Vec3& worldPoint, const Vec3& worldUp) {
  Vec3 dir = worldPoint - position();
  // A target at this very position gives no direction, so the rotation is left alone.
  if (glm::length(dir) < 1e-6f) return;
  dir = glm::normalize(dir);
  // When dir runs almost along worldUp the two cannot fix the roll, so z stands in as up.
  Vec3 up = std::abs(glm::dot(dir, glm::normalize(worldUp))) > 0.9999f ? Vec3(0, 0, 1) : worldUp;
  // quatLookAtLH gives a rotation whose +z looks along dir, matching the engine's forward.
  SetRotation(glm::quatLookAtLH(dir, up));
}

Vec3 Transform::TransformPoint(const Vec3& localPoint) const {
  return Vec3(localToWorldMatrix() * Vec4(localPoint, 1.0f));
}
Vec3 Transform::InverseTransformPoint(const Vec3& worldPoint) const {
  return Vec3(worldToLocalMatrix() * Vec4(worldPoint, 1.0f));
}

// Only unlinks from the parent; local values and the dirty flag are untouched, and SetParent does
// the marking afterwards.
void Transform::Detach() {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  parent_ = nullptr;
}

void Transform::SetParent(Transform* newParent, bool keepWorld) {
  if (newParent == parent_) return;
  if (newParent && (newParent == this || newParent->IsChildOf(this))) return;  // would make a cycle
  // Read before unlinking, since they depend on the old parent.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  bool wasRoot = parent_ == nullptr;
  Detach();
  parent_ = newParent;
  if (newParent) newParent->children_.push_back(this);
  if (keepWorld) {
    if (newParent) {
      Vec3 ps = newParent->lossyScale();
      // World scale 6 under a parent scale of 2 gives local 3. A parent axis of 0 cannot be
      // divided by, so the world scale is used there.
      localScale_ = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z);
      localRotation_ = glm::normalize(glm::inverse(newParent->rotation()) * wr);
      localPosition_ = Vec3(newParent->worldToLocalMatrix() * Vec4(wp, 1.0f));
    } else {
      localScale_ = ws;
      localRotation_ = wr;
      localPosition_ = wp;
    }
  }
  // Must come before MarkReparented, which passes on the version drawn here. The world is told
  // last, once links and values are in place.
  MarkDirty();
  MarkReparented(localVersion_);
  owner_->world_->OnReparented(owner_, wasRoot);
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& sib = parent_->children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  // Clamped after removal: among three siblings the range is 0 to 2, and a larger index puts this
  // one last.
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, this);
}

// Follows one name per segment through direct children, so "arm/hand" finds arm and then hand
// below it. The first child with a matching name wins, a missing one gives null, and an empty path
// gives this transform.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    std::size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->owner_->name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

// The walk starts at this transform, so it counts as a child of itself.
bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

}  // namespace engine
