/*
 * Holds a value within a range, shows it through the anchors of the fill and handle, and takes new
 * values from the pointer. Both value setters go through Set, which notifies listeners only on a
 * change; range, direction and rounding setters just redraw. Pointer input becomes a normalized
 * position along the slider's axis and then follows the same path as SetValue.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"

namespace engine {

namespace {
bool Reversed(SliderDirection d) { return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom; }
int Axis(SliderDirection d) { return d == SliderDirection::LeftToRight || d == SliderDirection::RightToLeft ? 0 : 1; }
}  // namespace

float Slider::Clamp(float v) const {
  if (std::isnan(v)) v = min_;
  // The ends are put in order because min_ may exceed max_, and clamp needs low before high.
  float lo = std::min(min_, max_), hi = std::max(min_, max_);
  v = std::clamp(v, lo, hi);
  return wholeNumbers_ ? std::round(v) : v;
}

void Slider::Set(float v, bool notify) {
  float before = value();
  value_ = Clamp(v);
  // Compared after clamping, so dragging on past an end does not notify again.
  if (value_ == before) return;
  // Redrawn before the event, so listeners find the fill and handle already up to date.
  Refresh();
  if (notify) onValueChanged.Invoke(this, "onValueChanged", value_);
}

void Slider::Refresh() {
  // Loaders set fields on objects still being built, whose references may not be resolved yet.
  if (awoken() && isActiveAndEnabled()) UpdateVisuals();
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::SetMinValue(float v) {
  min_ = v;
  Refresh();
}

void Slider::SetMaxValue(float v) {
  max_ = v;
  Refresh();
}

void Slider::SetDirection(SliderDirection d) {
  direction_ = d;
  Refresh();
}

void Slider::SetWholeNumbers(bool on) {
  wholeNumbers_ = on;
  Refresh();
}

float Slider::normalizedValue() const {
  // Equal ends would divide by zero.
  if (max_ == min_) return 0;
  // Works for a descending range too: from 10 to 0, the value 7 gives -3 / -10 = 0.3.
  return std::clamp((value() - min_) / (max_ - min_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) { SetValue(min_ + (max_ - min_) * t); }

void Slider::UpdateVisuals() {
  float t = normalizedValue();
  int axis = Axis(direction_);
  bool reversed = Reversed(direction_);
  if (RectTransform* fill = fillRect.Get()) {
    Vec2 lo(0, 0), hi(1, 1);
    // The fill grows from the starting end: at t 0.3 it spans 0 to 0.3, or 0.7 to 1 when reversed.
    if (reversed) lo[axis] = 1 - t;
    else hi[axis] = t;
    fill->SetAnchors(lo, hi);
  }
  if (RectTransform* handle = handleRect.Get()) {
    Vec2 lo(0, 0), hi(1, 1);
    // Equal anchors along the axis move the handle without stretching it; across the axis it spans
    // the parent.
    lo[axis] = hi[axis] = reversed ? 1 - t : t;
    handle->SetAnchors(lo, hi);
  }
}

void Slider::SetFromPointer(const Vec2& screen) {
  // The area the handle (or else the fill) moves in: its parent's rectangle.
  RectTransform* area = nullptr;
  for (RectTransform* part : {handleRect.Get(), fillRect.Get()})
    if (part && part->gameObject()->parent()) {
      area = RectTransform::Of(part->gameObject()->parent());
      if (area) break;
    }
  if (!area) area = RectTransform::Of(gameObject());
  Vec2 local;
  // Fails when the area has no usable layout or the pointer ray misses its plane; the value then
  // stays as it is.
  if (!area || !area->ScreenPointToLocal(screen, local)) return;
  UiRect r = area->rect();
  int axis = Axis(direction_);
  float size = r.size()[axis];
  if (size <= 0) return;
  // Local coordinates start at the pivot, so the lower edge is subtracted: for an area from -100
  // to 100, a local 50 gives 150 / 200 = 0.75. Points outside pin to the ends.
  float t = std::clamp((local[axis] - r.min()[axis]) / size, 0.0f, 1.0f);
  SetNormalizedValue(Reversed(direction_) ? 1 - t : t);
}

void Slider::OnPointerDown(const PointerEventData& data) {
  if (interactable) SetFromPointer(data.position);
}

void Slider::OnDrag(const PointerEventData& data) {
  if (interactable) SetFromPointer(data.position);
}

// Applies changes made while inactive, which Refresh passed over.
void Slider::OnEnable() { UpdateVisuals(); }

}  // namespace engine
