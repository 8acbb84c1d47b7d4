#pragma once

namespace engine {

/// Easing curves: the shape of a tween's progress from 0 to 1. Tweens default to OutQuad.
enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};

/// How far the back curves swing past their ends (about 10 % for OutBack).
inline constexpr float kDefaultOvershoot = 1.70158f;

/// The eased value of progress t in [0, 1]; 0 maps to 0 and 1 to 1, back and elastic
/// curves leave [0, 1] in between. `overshoot` only affects the back curves.
float Evaluate(Ease ease, float t, float overshoot = kDefaultOvershoot);

}  // namespace engine
