#pragma once
#include <cstdint>

#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/Physics.h"
#include "engine/Ref.h"

namespace engine {

/// Taps on scene objects: a press and a release of the pointer over the same collider
/// (a ray from the main camera through the pointer) call OnTap() on the enabled
/// components of the collider's object. It runs in the UI step after the UI event
/// system, and a press that began on a raycast-target UI element is not a tap.
class TapSystem : public EngineSystem {
 public:
  /// After the UI system, which decides first whether a press is its own.
  static constexpr int kOrder = 0;
  int order() const override { return kOrder; }
  void OnPointerEvents() override;

  /// The collider the held press began on, if any.
  Collider* pressedCollider() const { return pressed_.Get(); }

  /// Layers the tap ray can hit.
  uint32_t layerMask = kDefaultRaycastLayers;

 private:
  void Press(const Vec2& position);
  void Release(const Vec2& position);
  Collider* ColliderAt(const Vec2& position) const;

  Ref<Collider> pressed_;
  bool pressActive_ = false;
};

}  // namespace engine
