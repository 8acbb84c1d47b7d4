#pragma once
#include "engine/Component.h"
#include "engine/ui/PointerHandlers.h"

namespace engine {

class Input;
class UiSystem;

/// Sends the pointer to UI elements, once per frame before taps on scene objects. One per
/// scene; with none, the UI gets no pointer events and every press goes to the scene.
///
/// On press the topmost raycast-target graphic under the pointer is found; each event kind
/// goes to the nearest enabled component at or above it that handles the kind. Up, drag and
/// end-drag go to the handlers found at press even when the pointer has left them. A click
/// fires on release when the click handler above the element under the pointer is the one
/// found at press. Dragging begins once the pointer is dragThreshold pixels from the press;
/// a drag handled by another component than the click handler cancels the click.
class EventSystem : public Component {
 public:
  /// Pixels the pointer must travel from the press before a drag begins.
  float dragThreshold = 10;

  /// The event system in charge in the current engine, or null.
  static EventSystem* current();

  /// A raycast-target graphic is under the pointer now (the layout of this frame).
  bool isPointerOverUI() const;
  /// The press held now, or the last one, began on a raycast-target graphic.
  bool pressTakenByUI() const { return pressTaken_; }
  bool pressActive() const { return pressActive_; }
  const PointerEventData& pointerData() const { return data_; }

  /// The frame's pointer work; the UI system calls it in the UI step.
  void Process(UiSystem& ui, const Input& input);

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Press(UiSystem& ui, const Vec2& position);
  void Move(const Vec2& position);
  void Release(UiSystem& ui, const Vec2& position);
  void Reset();

  PointerEventData data_;
  Ref<Component> downTarget_, upTarget_, clickTarget_, beginDragTarget_, dragTarget_, endDragTarget_;
  Vec2 lastPosition_{0, 0};
  bool pressActive_ = false;
  bool pressTaken_ = false;
};

}  // namespace engine
