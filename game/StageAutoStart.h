#pragma once
#include "engine/Component.h"

/// Plays every stage's opening as soon as the stage is built, in place of the touch-to-start
/// tap (the opening then starts the stage): for tests, bots and playing without the HUD
/// (`smashroom --autostart`). Lives on a persistent object.
class StageAutoStart : public engine::Component {
 public:
  /// Adds the starter to the persistent object "@AutoStart" (made when missing).
  static void Enable();

  void Update() override;

 private:
  bool _requested = false;  // the opening asked for, for the stage built last
};
