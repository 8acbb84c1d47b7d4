#pragma once
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

/// Sets the scale factor of the screen canvas on its object, so that a layout authored
/// for the reference resolution keeps its proportions at any window size.
class CanvasScaler : public Component {
 public:
  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  /// ConstantPixelSize: canvas units to pixels.
  float scaleFactor = 1.0f;
  /// ScaleWithScreenSize: the resolution the layout was authored for (portrait game).
  Vec2 referenceResolution{1080, 1920};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  /// 0 follows the width, 1 the height; in between the two ratios blend logarithmically,
  /// so 0.5 on a screen twice as wide and equally high scales by sqrt(2), not 1.5.
  float matchWidthOrHeight = 0.0f;

  /// Scale factor for a screen of this size in pixels.
  float ComputeScaleFactor(const Vec2& screenSize) const;
};

}  // namespace engine
