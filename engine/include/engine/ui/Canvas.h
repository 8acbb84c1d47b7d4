#pragma once
#include "engine/Camera.h"
#include "engine/Component.h"

namespace engine {

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

/// The root of a UI tree. A screen canvas covers the window (its size is the screen
/// divided by the scale factor of its CanvasScaler); a world canvas is a rectangle placed
/// by its Transform in the scene and seen through its world camera (the main camera when
/// unset). Canvases draw after the 3D scene, world canvases first, then screen canvases,
/// each kind by ascending sorting order (ties: the canvas enabled first draws first).
class Canvas : public Component {
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  Ref<Camera> worldCamera;
  /// A canvas nested inside another one keeps its parent's order unless this is set;
  /// a root canvas always uses its own sorting order.
  bool overrideSorting = false;
  int sortingOrder = 0;

  /// Nearest enabled canvas at or above this one's parent chain, itself if none is above.
  Canvas* rootCanvas() const;
  bool isRootCanvas() const { return rootCanvas() == this; }
  /// Canvas units to screen pixels for a screen canvas (from its CanvasScaler, else 1).
  float scaleFactor() const;
  /// The camera a world canvas is drawn and hit through: worldCamera, else the main camera.
  Camera* eventCamera() const;

  /// Nearest enabled canvas on the object or its ancestors.
  static Canvas* Of(const GameObject* object);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
