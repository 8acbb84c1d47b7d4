#pragma once
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

struct Ray {
  Vec3 origin{0, 0, 0};
  Vec3 direction{0, 0, 1};
};

/// Size of the drawable area in pixels; the window sets it, headless runs keep the default.
struct Screen {
  static int width();
  static int height();
  static void SetSize(int width, int height);
};

/// A perspective camera. The main camera (tag "MainCamera") is the one the renderer
/// draws the scene through and the one taps cast their ray from.
class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  /// Alpha 0 clears to transparent black.
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};

  /// First enabled camera of the current engine's world on an object tagged "MainCamera";
  /// null if none. Cameras register as they are enabled, so this walks a short list.
  static Camera* main();

  ~Camera() override;
  void OnEnable() override;
  void OnDisable() override;

  Mat4 viewMatrix() const;
  Mat4 projectionMatrix(float aspect) const;
  /// Ray from the camera through a screen point (pixels, origin bottom-left).
  Ray ScreenPointToRay(const Vec2& pixel) const;
  /// Screen pixels (origin bottom-left) and the distance in front of the camera in z.
  Vec3 WorldToScreenPoint(const Vec3& world) const;
};

}  // namespace engine
