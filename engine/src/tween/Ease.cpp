/*
 * Turns linear progress into eased progress. `Evaluate` pins both ends, then picks a curve; most
 * are derived from an in-curve, mirrored for the out form or split into halves by `InOut`. Only
 * the three back curves use the overshoot `s`.
 */
#include "engine/Ease.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;

// Four parabolas of equal steepness. As n = d * d, the first reaches exactly 1 at t = 1 / d; each
// later one is shifted to its own low point and raised. For t = 0.5 the second applies: t becomes
// about -0.045, giving 0.0156 + 0.75 = 0.7656.
float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// In-out from an in-curve: the in-curve over the first half, mirrored over the second.
template <class F>
float InOut(float t, F in) {
  // With a square as in-curve, 0.25 gives 0.25 / 2 = 0.125 and 0.75 gives 1 - 0.125 = 0.875. The
  // halves meet at 0.5 because an in-curve ends at 1.
  return t < 0.5f ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2;
}
}  // namespace

float Evaluate(Ease ease, float t, float s) {
  // The ends are exact here because some formulas only come near them: the exponential and elastic
  // ones have a 2^-10 term at the start. Between the ends, back and elastic curves may leave the
  // range 0 to 1.
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  auto pow = [](float x, int n) {
    float r = 1;
    while (n-- > 0) r *= x;
    return r;
  };
  // The inner lambda copies `n`, so it stays valid after `inPow` has returned.
  auto inPow = [&](int n) { return [=](float x) { return pow(x, n); }; };
  auto inSine = [](float x) { return 1 - std::cos(x * kPi / 2); };
  auto inExpo = [](float x) { return x <= 0 ? 0.0f : std::exp2(10 * x - 10); };
  auto inCirc = [](float x) { return 1 - std::sqrt(1 - x * x); };
  // Reaches 1 at x = 1 for any `o`, and dips below 0 before that: x = 0.5 with o = 2 gives 0.25 *
  // (1.5 - 2) = -0.125.
  auto inBack = [](float x, float o) { return x * x * ((o + 1) * x - o); };
  auto inElastic = [](float x) {
    return -std::exp2(10 * x - 10) * std::sin((10 * x - 10.75f) * (2 * kPi / 3));
  };
  auto inBounce = [](float x) { return 1 - OutBounce(1 - x); };
  auto out = [](auto in) { return [=](float x) { return 1 - in(1 - x); }; };

  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return inSine(t);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad: return inPow(2)(t);
    case Ease::OutQuad: return out(inPow(2))(t);
    case Ease::InOutQuad: return InOut(t, inPow(2));
    case Ease::InCubic: return inPow(3)(t);
    case Ease::OutCubic: return out(inPow(3))(t);
    case Ease::InOutCubic: return InOut(t, inPow(3));
    case Ease::InQuart: return inPow(4)(t);
    case Ease::OutQuart: return out(inPow(4))(t);
    case Ease::InOutQuart: return InOut(t, inPow(4));
    case Ease::InQuint: return inPow(5)(t);
    case Ease::OutQuint: return out(inPow(5))(t);
    case Ease::InOutQuint: return InOut(t, inPow(5));
    case Ease::InExpo: return inExpo(t);
    case Ease::OutExpo: return out(inExpo)(t);
    case Ease::InOutExpo: return InOut(t, inExpo);
    case Ease::InCirc: return inCirc(t);
    case Ease::OutCirc: return out(inCirc)(t);
    case Ease::InOutCirc: return InOut(t, inCirc);
    case Ease::InBack: return inBack(t, s);
    case Ease::OutBack: return 1 - inBack(1 - t, s);
    // The in-out back curve swings 1.525 times as far per half.
    case Ease::InOutBack: return InOut(t, [=](float x) { return inBack(x, s * 1.525f); });
    case Ease::InElastic: return inElastic(t);
    case Ease::OutElastic: return out(inElastic)(t);
    case Ease::InOutElastic: {
      // Slower swing than the one-sided curves, so `InOut` is not used. At t = 0.5 the sine is -1
      // in both branches, and both give 0.5.
      constexpr float c = 2 * kPi / 4.5f;
      return t < 0.5f ? -(std::exp2(20 * t - 10) * std::sin((20 * t - 11.125f) * c)) / 2
                      : std::exp2(-20 * t + 10) * std::sin((20 * t - 11.125f) * c) / 2 + 1;
    }
    case Ease::InBounce: return inBounce(t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce: return InOut(t, inBounce);
  }
  return t;
}

}  // namespace engine
