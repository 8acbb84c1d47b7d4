/*
 * Reads and changes the placement of a UI rectangle and maps screen points into it. The layout
 * matrix, rectangle and screen corners are results of the last layout pass and stay unchanged
 * until the next, while rect() is computed afresh from the ancestors. Once written_ is set,
 * writtenLocal_ holds the position last given to the Transform, so a different one means that
 * other code moved it.
 */
#include "engine/ui/RectTransform.h"

#include <glm/gtc/matrix_inverse.hpp>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "ui/UiLayout.h"

namespace engine {

Vec2 RectTransform::anchoredPosition() const {
  // A move of the Transform since the last layout pass counts at once.
  if (written_) {
    Vec3 lp = transform()->localPosition();
    if (lp.x != writtenLocal_.x || lp.y != writtenLocal_.y) return Vec2(lp) - anchorReference_;
  }
  return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(const Vec2& v) {
  anchoredPosition_ = v;
  // Before the first layout pass there is no anchor reference, so the field alone is kept.
  if (!written_) return;
  Vec3 lp = transform()->localPosition();
  // Updated together with the Transform so that the next pass does not take this for an outside
  // move.
  writtenLocal_ = anchorReference_ + v;
  transform()->SetLocalPosition({writtenLocal_, lp.z});
}

void RectTransform::SetOffsetMin(const Vec2& v) {
  Vec2 change = v - offsetMin();
  sizeDelta_ -= change;
  // Keeps the opposite edge still: with pivot 0.5 and a change of 10, the size drops by 10 and the
  // pivot moves by 5, so the far edge shifts by 5 - 5 = 0.
  SetAnchoredPosition(anchoredPosition() + change * (Vec2(1, 1) - pivot_));
}

void RectTransform::SetOffsetMax(const Vec2& v) {
  Vec2 change = v - offsetMax();
  sizeDelta_ += change;
  SetAnchoredPosition(anchoredPosition() + change * pivot_);
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
  int i = axis == RectAxis::Horizontal ? 0 : 1;
  UiRect parent;
  for (GameObject* p = gameObject()->parent(); p; p = p->parent())
    if (RectTransform* prt = Of(p)) {
      parent = prt->rect();
      break;
    }
  // The anchors already supply part of the size: in a 400 wide parent with anchors 0.25 and 0.75
  // they give 200, so a size of 300 stores 100.
  sizeDelta_[i] = size - parent.size()[i] * (anchorMax_[i] - anchorMin_[i]);
}

UiRect RectTransform::rect() const { return UiLayout::ComputeRect(*this); }

// Bounds of the four corners, so a rotated rectangle yields a larger box than itself.
UiRect RectTransform::screenRect() const {
  Vec2 lo = screenCorners_[0], hi = screenCorners_[0];
  for (const Vec2& c : screenCorners_) {
    lo = glm::min(lo, c);
    hi = glm::max(hi, c);
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool RectTransform::ScreenPointToLocal(const Vec2& screen, Vec2& local) const {
  Canvas* canvas = layoutCanvas_.Get();
  if (!canvas || !onScreen_) return false;
  Mat4 inv = glm::inverse(layoutMatrix_);
  if (canvas->renderMode == RenderMode::ScreenSpaceOverlay) {
    // An overlay matrix maps local units straight to pixels, so its inverse is enough and no
    // camera is needed.
    local = Vec2(inv * Vec4(screen, 0.0f, 1.0f));
    return true;
  }
  Camera* cam = canvas->eventCamera();
  if (!cam) return false;
  Ray ray = cam->ScreenPointToRay(screen);
  Vec3 origin(layoutMatrix_[3]);
  // The normal is not unit length; that cancels out in t, which divides one dot product by
  // another.
  Vec3 normal = glm::cross(Vec3(layoutMatrix_[0]), Vec3(layoutMatrix_[1]));
  float facing = glm::dot(ray.direction, normal);
  // The ray runs along the plane, or a zero scale has left no normal.
  if (std::abs(facing) < 1e-8f) return false;
  float t = glm::dot(origin - ray.origin, normal) / facing;
  if (t < 0) return false;
  local = Vec2(inv * Vec4(ray.origin + ray.direction * t, 1.0f));
  return true;
}

bool RectTransform::ContainsScreenPoint(const Vec2& screen) const {
  Vec2 local;
  return ScreenPointToLocal(screen, local) && layoutRect_.Contains(local);
}

RectTransform* RectTransform::Of(const GameObject* object) {
  return object ? object->GetComponent<RectTransform>() : nullptr;
}

}  // namespace engine
