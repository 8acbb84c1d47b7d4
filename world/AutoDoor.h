#pragma once
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"

/// A door whose two halves slide apart while the character is near and back when it
/// leaves; its trigger volume covers the approach on both sides.
class AutoDoor : public engine::Component {
 public:
  static constexpr float kOpenX = 1.5f;  // local x of the open halves, whatever their closed x
  static constexpr float kSlideTime = 0.5f;

  engine::Ref<engine::GameObject> l_Door;
  engine::Ref<engine::GameObject> r_Door;
  /// Closed local x of each half, recorded on the first frame.
  float l_Origin = -0.5f;
  float r_Origin = 0.5f;

  void Start() override;
  /// A door placed again (from the pool) comes back closed.
  void OnEnable() override;
  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;

  /// Slides both halves from wherever they are: apart when `open`, else back.
  void SetDoorState(bool open);

 private:
  bool _originsRecorded = false;
};
