/*
 * Derives the factor between UI units and pixels from the screen size and a reference resolution.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace engine {

float CanvasScaler::ComputeScaleFactor(const Vec2& screen) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
  const Vec2& ref = referenceResolution;
  // Written as negated comparisons so that NaN sizes also end here.
  if (!(ref.x > 0 && ref.y > 0) || !(screen.x > 0 && screen.y > 0)) return 1.0f;
  Vec2 ratio = screen / ref;
  switch (screenMatchMode) {
    case ScreenMatchMode::Expand: return std::min(ratio.x, ratio.y);
    case ScreenMatchMode::Shrink: return std::max(ratio.x, ratio.y);
    case ScreenMatchMode::MatchWidthOrHeight: break;
  }
  float t = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // Blending logarithms lets opposite ratios cancel: 2 and 0.5 at t 0.5 give exp2(0.5 - 0.5) = 1,
  // where a plain average gives 1.25.
  return std::exp2(std::log2(ratio.x) * (1 - t) + std::log2(ratio.y) * t);
}

}  // namespace engine
