#pragma once
#include "engine/Component.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEvent.h"

namespace engine {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

/// A value between minValue and maxValue (0 and 1 by default), always clamped to them
/// when read (so data may give the range and the value in any order),
/// shown by a fill rectangle stretched from the start to the value and a handle placed at
/// the value (by their anchors inside their parents). Pressing or dragging on it sets the
/// value from the pointer while interactable.
class Slider : public Component, public IPointerDownHandler, public IDragHandler {
 public:
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  bool interactable = true;
  /// Raised with the new value when SetValue (or the pointer) changes it; range changes raise nothing.
  UiEvent<float> onValueChanged;

  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  float value() const { return Clamp(value_); }
  SliderDirection direction() const { return direction_; }
  bool wholeNumbers() const { return wholeNumbers_; }
  void SetMinValue(float v);
  void SetMaxValue(float v);
  void SetDirection(SliderDirection d);
  void SetWholeNumbers(bool on);
  /// Clamps (a NaN reads as the minimum), then updates the visuals and raises onValueChanged if it changed.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  /// The value as stored, before clamping: data loading and copies go through these.
  float storedValue() const { return value_; }
  void SetStoredValue(float v) { value_ = v; }
  /// The value as a fraction of the range (0 when the range is empty).
  float normalizedValue() const;
  void SetNormalizedValue(float t);
  /// Places the fill and handle for the current value.
  void UpdateVisuals();

  void OnPointerDown(const PointerEventData& data) override;
  void OnDrag(const PointerEventData& data) override;
  void OnEnable() override;

 private:
  float Clamp(float v) const;
  void Set(float v, bool notify);
  void Refresh();
  void SetFromPointer(const Vec2& screen);

  float min_ = 0, max_ = 1, value_ = 0;
  SliderDirection direction_ = SliderDirection::LeftToRight;
  bool wholeNumbers_ = false;
};

}  // namespace engine
