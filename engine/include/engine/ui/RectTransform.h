#pragma once
#include <array>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Canvas;
class GameObject;
class Graphic;
class GraphicRaycaster;

/// An axis-aligned rectangle: lower-left corner (x, y), width and height.
struct UiRect {
  float x = 0, y = 0, width = 0, height = 0;
  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 size() const { return {width, height}; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool Contains(const Vec2& p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
  friend bool operator==(const UiRect&, const UiRect&) = default;
};

enum class RectAxis { Horizontal, Vertical };

/// The rectangle of a UI object inside its parent's rectangle. Anchors are fractions of
/// the parent rectangle; the pivot is a fraction of this one and is where position,
/// rotation and scale (the Transform's local rotation and scale) apply. The anchored
/// position is the pivot's offset from the anchor reference point, in parent units.
/// The layout pass keeps the Transform's local x and y equal to the rectangle's pivot
/// position; moving the Transform (a position tween, a clip) moves the anchored position.
class RectTransform final : public Component {
 public:
  const Vec2& anchorMin() const { return anchorMin_; }
  const Vec2& anchorMax() const { return anchorMax_; }
  const Vec2& pivot() const { return pivot_; }
  const Vec2& sizeDelta() const { return sizeDelta_; }
  Vec2 anchoredPosition() const;
  void SetAnchorMin(const Vec2& v) { anchorMin_ = v; }
  void SetAnchorMax(const Vec2& v) { anchorMax_ = v; }
  void SetAnchors(const Vec2& min, const Vec2& max) { anchorMin_ = min, anchorMax_ = max; }
  void SetPivot(const Vec2& v) { pivot_ = v; }
  void SetSizeDelta(const Vec2& v) { sizeDelta_ = v; }
  void SetAnchoredPosition(const Vec2& v);

  /// Lower-left and upper-right corners relative to their anchors (margins when stretched).
  Vec2 offsetMin() const { return anchoredPosition() - sizeDelta_ * pivot_; }
  Vec2 offsetMax() const { return anchoredPosition() + sizeDelta_ * (Vec2(1, 1) - pivot_); }
  void SetOffsetMin(const Vec2& v);
  void SetOffsetMax(const Vec2& v);
  /// Sets the size along one axis, keeping the anchors.
  void SetSizeWithCurrentAnchors(RectAxis axis, float size);

  /// This rectangle in its own units, relative to its pivot, computed now from the
  /// parents' rectangles (and the screen for a screen canvas).
  UiRect rect() const;

  /// Results of the last layout pass (run every frame before UI events and drawing):
  /// corners in screen pixels, origin bottom-left: lower-left, upper-left, upper-right, lower-right.
  const std::array<Vec2, 4>& screenCorners() const { return screenCorners_; }
  /// Bounds of the screen corners.
  UiRect screenRect() const;
  /// Laid out under an active canvas and in front of its camera.
  bool onScreen() const { return onScreen_; }
  /// Screen pixels to this rectangle's own units (relative to its pivot), through its
  /// canvas's camera for a world canvas. False when not laid out or the ray misses its plane.
  bool ScreenPointToLocal(const Vec2& screen, Vec2& local) const;
  bool ContainsScreenPoint(const Vec2& screen) const;

  /// The rectangle of an object, or null when it has none.
  static RectTransform* Of(const GameObject* object);

 private:
  friend class UiLayout;
  friend class Canvas;
  friend class Graphic;
  friend class GraphicRaycaster;
  // The UI parts of this object, linked by the parts themselves so the layout pass finds
  // them without searching the object's components.
  Ref<Canvas> canvas_;
  Ref<Graphic> graphic_;
  Ref<GraphicRaycaster> raycaster_;

  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 sizeDelta_{100, 100};
  Vec2 anchoredPosition_{0, 0};

  // Layout state: what the pass last wrote into the Transform, to notice outside moves.
  Vec2 writtenLocal_{0, 0};
  Vec2 anchorReference_{0, 0};
  bool written_ = false;

  Mat4 layoutMatrix_{1.0f};  // own units to screen pixels (screen canvas) or world (world canvas)
  std::array<Vec2, 4> screenCorners_{};
  UiRect layoutRect_;
  Ref<Canvas> layoutCanvas_;  // the root canvas it was laid out under
  uint64_t layoutPass_ = 0;
  bool onScreen_ = false;
};

}  // namespace engine
