#pragma once
#include "engine/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UiEvent.h"

namespace engine {

enum class ButtonTransition { None, ColorTint };

/// Tints of a button's target graphic by state (multiplied into its colour).
struct ColorBlock {
  Color normalColor{1, 1, 1, 1};
  Color pressedColor{0.784f, 0.784f, 0.784f, 1};
  Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
  float colorMultiplier = 1;
  float fadeDuration = 0.1f;  // seconds
};

/// Raises onClick for a click on it (see EventSystem) while interactable. A button that is
/// not interactable still takes the press and the click, so nothing behind it reacts.
class Button : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
 public:
  UiEvent<> onClick;
  /// Tinted by state; the Graphic on the button's own object when unset.
  Ref<Graphic> targetGraphic;
  ButtonTransition transition = ButtonTransition::ColorTint;
  ColorBlock colors;

  bool interactable() const { return interactable_; }
  void SetInteractable(bool interactable);
  bool pressed() const { return pressed_; }

  void OnPointerDown(const PointerEventData& data) override;
  void OnPointerUp(const PointerEventData& data) override;
  void OnPointerClick(const PointerEventData& data) override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void ApplyTint(bool instant);
  bool interactable_ = true;
  bool pressed_ = false;
};

}  // namespace engine
