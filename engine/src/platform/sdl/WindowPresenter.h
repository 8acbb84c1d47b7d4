#pragma once
#include "engine/Engine.h"

namespace engine {

/// Brackets the render step for the open window: context current before, swap after.
class WindowPresenter : public EngineSystem {
 public:
  /// After the renderer and anything else that draws in the render step.
  int order() const override { return 1'000'000; }
  void OnCameras() override;
  void OnRender() override;
};

}  // namespace engine
