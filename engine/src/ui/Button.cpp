/*
 * Turns pointer events and the interactable flag into a tint on a graphic, and clicks into
 * onClick. Each state change ends in ApplyTint, which picks one colour and fades to it, or sets it
 * at once on enable.
 */
#include "engine/ui/Button.h"

#include "engine/GameObject.h"

namespace engine {

namespace {
Color Scaled(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a * k}; }
}  // namespace

void Button::SetInteractable(bool interactable) {
  if (interactable_ == interactable) return;
  interactable_ = interactable;
  // Forgets the press, so the pointer-up that follows is ignored.
  if (!interactable) pressed_ = false;
  ApplyTint(false);
}

void Button::OnPointerDown(const PointerEventData&) {
  if (!interactable_) return;
  pressed_ = true;
  ApplyTint(false);
}

void Button::OnPointerUp(const PointerEventData&) {
  if (!pressed_) return;
  pressed_ = false;
  ApplyTint(false);
}

void Button::OnPointerClick(const PointerEventData&) {
  if (!interactable_ || !isActiveAndEnabled()) return;
  onClick.Invoke(this, "onClick");
}

void Button::Awake() {
  if (!targetGraphic) targetGraphic = gameObject()->GetComponent<Graphic>();
}

void Button::OnEnable() { ApplyTint(true); }

void Button::OnDisable() {
  pressed_ = false;
  // ApplyTint does nothing on an inactive button, so the tint is reset directly.
  if (Graphic* g = targetGraphic.Get()) g->CrossFadeTint(Color::White(), 0);
}

void Button::ApplyTint(bool instant) {
  // Loaders set fields on objects still being built, whose references may not be resolved yet.
  if (!awoken() || !isActiveAndEnabled()) return;
  Graphic* g = targetGraphic.Get();
  if (!g || transition != ButtonTransition::ColorTint) return;
  // Disabled wins over pressed.
  const Color& state = !interactable_ ? colors.disabledColor : pressed_ ? colors.pressedColor : colors.normalColor;
  g->CrossFadeTint(Scaled(state, colors.colorMultiplier), instant ? 0 : colors.fadeDuration);
}

}  // namespace engine
