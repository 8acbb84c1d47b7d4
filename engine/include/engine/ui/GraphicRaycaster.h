#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

struct UiRaycastHit;

/// Lets the pointer hit the graphics of the canvas on its object (and of canvases nested
/// inside it). A canvas without one, on itself or a canvas above, ignores the pointer.
class GraphicRaycaster : public Component {
 public:
  /// Raycast-target graphics of this raycaster's canvas under a screen point, topmost first.
  void Raycast(const Vec2& screen, std::vector<UiRaycastHit>& hits) const;

  void Awake() override;
  void OnEnable() override;
};

}  // namespace engine
