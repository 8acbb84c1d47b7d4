#include "engine/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace engine {

namespace {
int gWidth = 540;
int gHeight = 960;
// Enabled cameras of every live world, in the order they were enabled. A world torn down
// whole deletes its cameras without disabling them, so the destructor leaves the list too.
std::vector<Camera*>& EnabledCameras() {
  static std::vector<Camera*> cameras;
  return cameras;
}
}  // namespace

int Screen::width() { return gWidth; }
int Screen::height() { return gHeight; }
void Screen::SetSize(int width, int height) {
  gWidth = width > 0 ? width : 1;
  gHeight = height > 0 ? height : 1;
}

Camera* Camera::main() {
  Engine* e = Engine::Current();
  if (!e) return nullptr;
  for (Camera* c : EnabledCameras())
    if (c->gameObject()->world() == &e->world() && c->gameObject()->CompareTag("MainCamera")) return c;
  return nullptr;
}

Camera::~Camera() { OnDisable(); }

void Camera::OnEnable() { EnabledCameras().push_back(this); }

void Camera::OnDisable() {
  auto& cameras = EnabledCameras();
  cameras.erase(std::remove(cameras.begin(), cameras.end(), this), cameras.end());
}

Mat4 Camera::viewMatrix() const {
  // The engine's world is left-handed (x right, y up, z forward) and GL's eye space is
  // right-handed looking down -z: mirror z only, so the camera's right stays screen right.
  Mat4 world = glm::translate(Mat4(1.0f), transform()->position()) * glm::mat4_cast(transform()->rotation());
  Mat4 flip = glm::scale(Mat4(1.0f), Vec3(1, 1, -1));
  return glm::inverse(world * flip);
}

Mat4 Camera::projectionMatrix(float aspect) const {
  return glm::perspective(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

Ray Camera::ScreenPointToRay(const Vec2& pixel) const {
  float aspect = static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
  Vec2 ndc{pixel.x / Screen::width() * 2.0f - 1.0f, pixel.y / Screen::height() * 2.0f - 1.0f};
  Mat4 inv = glm::inverse(projectionMatrix(aspect) * viewMatrix());
  Vec4 nearP = inv * Vec4(ndc, -1.0f, 1.0f);
  Vec4 farP = inv * Vec4(ndc, 1.0f, 1.0f);
  Vec3 a = Vec3(nearP) / nearP.w, b = Vec3(farP) / farP.w;
  return {a, glm::normalize(b - a)};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  float aspect = static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
  Vec4 clip = projectionMatrix(aspect) * viewMatrix() * Vec4(world, 1.0f);
  Vec3 ndc = Vec3(clip) / clip.w;
  Vec3 local = transform()->InverseTransformPoint(world);
  return {(ndc.x + 1.0f) * 0.5f * Screen::width(), (ndc.y + 1.0f) * 0.5f * Screen::height(), local.z};
}

}  // namespace engine
