#pragma once

/// A camera shake carried as data: how long, how strong (noise amplitude gain) and how
/// fast (noise frequency gain). Breakables hold one and pass its fields to
/// CameraController::ShakeCamera when they break.
struct CamShake {
  float time = 0;
  float power = 0;
  float frequncy = 0;
};
