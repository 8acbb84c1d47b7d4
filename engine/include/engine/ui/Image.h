#pragma once
#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical };
/// Start = from the left (horizontal) or the bottom (vertical).
enum class FillOrigin { Start, End };

/// A coloured, optionally textured rectangle with optional rounded corners.
class Image : public Graphic {
 public:
  /// Texture asset name; empty draws the flat colour.
  std::string sprite;
  /// Corner radius in canvas units (clamped to half the shorter side when drawn).
  float cornerRadius = 0;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  FillOrigin fillOrigin = FillOrigin::Start;
  /// Filled images show this share of their rectangle (0..1); the hit area stays whole.
  float fillAmount = 1.0f;

  void Populate(const UiDrawContext& context, std::vector<UiDrawItem>& out) const override;
};

}  // namespace engine
