#pragma once
#include "engine/Component.h"

/// Starts every stage as soon as it is built, in place of the touch-to-start tap: for tests,
/// bots and playing without the HUD (`smashroom --autostart`). Lives on a persistent object.
class StageAutoStart : public engine::Component {
 public:
  /// Adds the starter to the persistent object "@AutoStart" (made when missing).
  static void Enable();

  void Update() override;

 private:
  bool _requested = false;  // StageStart called for the stage built last
};
