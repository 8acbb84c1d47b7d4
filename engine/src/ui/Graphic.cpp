/*
 * Gives a graphic its draw colour, its own color times a tint that can fade, and links it to its
 * RectTransform for the layout pass. No update steps the fade: tint works it out from the engine
 * clock on each read.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
double Now() {
  Engine* e = Engine::Current();
  return e ? e->time().time : 0.0;
}
Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
}  // namespace

RectTransform* Graphic::rectTransform() const { return RectTransform::Of(gameObject()); }

Canvas* Graphic::canvas() const { return Canvas::Of(gameObject()); }

void Graphic::CrossFadeTint(const Color& target, float duration) {
  // Has to come first, since tint() reads the fields set below. Starting from the current tint
  // keeps an interrupted fade from jumping.
  tintFrom_ = tint();
  tintTo_ = target;
  tintStart_ = Now();
  tintDuration_ = duration;
}

Color Graphic::tint() const {
  if (tintDuration_ <= 0) return tintTo_;
  float t = static_cast<float>((Now() - tintStart_) / tintDuration_);
  // For a 0.2 second fade, 0.05 seconds in gives t 0.25. The lower bound covers a clock that reads
  // earlier than the start.
  return t >= 1 ? tintTo_ : Lerp(tintFrom_, tintTo_, std::max(t, 0.0f));
}

Color Graphic::drawColor() const { return Multiply(color, tint()); }

void Graphic::Awake() { gameObject()->GetOrAddComponent<RectTransform>()->graphic_ = this; }

void Graphic::OnEnable() { gameObject()->GetOrAddComponent<RectTransform>()->graphic_ = this; }

}  // namespace engine
