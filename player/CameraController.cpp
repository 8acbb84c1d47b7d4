/*
 * Chooses the live virtual camera by priority and applies shakes, zoom and ceiling hiding to
 * whichever one is live. Switches go through SetCurrentVirtualCamera, which keeps
 * currentVirtualCamera and currentNoise on the same camera; the other methods read those two
 * references afresh instead of holding on to a camera. Awake makes the opening camera live and
 * hands this controller to the game manager, through which other code reaches it.
 */
#include "player/CameraController.h"

#include <optional>
#include <string>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Layers.h"
#include "engine/Physics.h"
#include "engine/Log.h"
#include "engine/Tweens.h"
#include "framework/Managers.h"
#include "game/GameManager.h"
#include "world/Top.h"

namespace {
constexpr float kZoomOutFieldOfView = 60;
constexpr float kZoomOutTime = 0.5f;
constexpr float kZoomOutDelay = 1.1f;
constexpr float kTopRayLength = 100;
// Aims at the character's chest rather than its feet.
const engine::Vec3 kTopAimLift{0, 1.5f, 0};
}  // namespace

void CameraController::Awake() {
  ReportMissingRig();
  const int topLayer = engine::Layers::NameToLayer("Top");
  // A single bit for the layer, so index 8 gives 256. Without the layer the mask stays 0, which
  // switches the ceiling ray off and avoids shifting by a negative number.
  topLayerMask_ = topLayer < 0 ? 0 : 1u << topLayer;
  if (topLayer < 0) engine::Log::Warning("CameraController: no layer named \"Top\"; ceilings are never hidden");
  SetCurrentVirtualCamera(openingCam.Get());
  Managers::Game().camController = this;
}

void CameraController::LateUpdate() { CheckingTop(); }

void CameraController::ReportMissingRig() const {
  std::string missing;
  auto note = [&missing](bool present, const char* field) {
    if (!present) missing += missing.empty() ? field : std::string(", ") + field;
  };
  // A brain without a Camera on its object counts as missing, because SetBGColor paints through
  // that Camera.
  note(brain && brain->gameObject()->GetComponent<engine::Camera>(), "brain (with a Camera)");
  note(static_cast<bool>(openingCam), "openingCam");
  note(static_cast<bool>(playerCam), "playerCam");
  note(static_cast<bool>(endingCam), "endingCam");
  if (!missing.empty())
    engine::Log::Warning("CameraController on {}: no {}; that part of the camera rig does nothing",
                         gameObject()->name(), missing);
}

void CameraController::SetCurrentVirtualCamera(engine::VirtualCamera* vc) {
  // A shake running on the old camera must stop showing at once.
  if (engine::VirtualCamera* noise = currentNoise.Get()) noise->amplitudeGain = noise->frequencyGain = 0;
  // A null camera changes no priority and leaves the current one live, but its shake has already
  // been stilled above.
  if (!vc) return;
  vc->SetPriority(1);
  engine::VirtualCamera* old = currentVirtualCamera.Get();
  // Without the second test, making the live camera live again would drop it from priority 1 to 0.
  if (old && old != vc) old->SetPriority(0);
  currentVirtualCamera = vc;
  currentNoise = vc;
  vc->amplitudeGain = vc->frequencyGain = 0;
}

void CameraController::SetZoomIn() { SetCurrentVirtualCamera(openingCam.Get()); }

void CameraController::ChangeEndingCam() { SetCurrentVirtualCamera(endingCam.Get()); }

engine::Tween CameraController::ZoomOut() {
  SetCurrentVirtualCamera(playerCam.Get());
  // Reads and writes whichever camera is live at each step, not the one live now.
  auto get = [this] {
    engine::VirtualCamera* vc = currentVirtualCamera.Get();
    return vc ? vc->fieldOfView : kZoomOutFieldOfView;
  };
  auto set = [this](float fov) {
    if (engine::VirtualCamera* vc = currentVirtualCamera.Get()) vc->fieldOfView = fov;
  };
  // The tween finishes 1.6 s after it starts: 1.1 s of delay, then 0.5 s of movement. The back
  // ease swings slightly past 60 degrees before settling there.
  return engine::Tweens::To(this, get, set, kZoomOutFieldOfView, kZoomOutTime)
      .SetEase(engine::Ease::InOutBack)
      .SetDelay(kZoomOutDelay);
}

void CameraController::ShakeCamera(float timer, float power, float freq) {
  // An earlier shake left running would reach the end of its wait and zero the gains in the middle
  // of the new one.
  StopRoutine(shakeRoutine);
  shakeRoutine = StartRoutine(ShakeCameraCor(timer, power, freq));
}

engine::Routine CameraController::ShakeCameraCor(float timer, float power, float freq) {
  if (engine::VirtualCamera* noise = currentNoise.Get()) {
    noise->amplitudeGain = power;
    noise->frequencyGain = freq;
  }
  // A wait of its own: its duration differs from shake to shake.
  co_await engine::WaitForSeconds{timer};
  // The channel live now, which a camera switch may have changed meanwhile.
  if (engine::VirtualCamera* noise = currentNoise.Get()) noise->amplitudeGain = noise->frequencyGain = 0;
}

engine::Color CameraController::BackgroundColor(Define::MapColor color) {
  const char* hex = nullptr;
  switch (color) {
    case Define::MapColor::Blue: hex = "#ECA95C"; break;
    case Define::MapColor::Yellow: hex = "#6FC3FD"; break;
    case Define::MapColor::Purple: hex = "#EFBC82"; break;
    case Define::MapColor::Default: return engine::Color::Clear();
  }
  // A value outside the enum leaves hex null, and text that does not parse gives no colour; both
  // end as the clear colour, like Default.
  return hex ? engine::ParseHtmlColor(hex).value_or(engine::Color::Clear()) : engine::Color::Clear();
}

void CameraController::SetBGColor(Define::MapColor color) {
  engine::CameraBrain* b = brain.Get();
  engine::Camera* camera = b ? b->gameObject()->GetComponent<engine::Camera>() : nullptr;
  if (camera) camera->backgroundColor = BackgroundColor(color);
}

void CameraController::CheckingTop() {
  engine::VirtualCamera* live = currentVirtualCamera.Get();
  if (!live) return;
  Top* hit = TopBetweenCameraAndTarget(live);
  Top* shown = currentTop.Get();
  // The view is free again, so the ceiling hidden last is shown and forgotten.
  if (!hit) {
    if (shown) shown->SetHide(false);
    currentTop.Reset();
    return;
  }
  // Moving straight from one ceiling to another brings the old one back before the new one is
  // hidden, so at most one stays hidden by this controller.
  if (shown && shown != hit) shown->SetHide(false);
  currentTop = hit;
  hit->SetHide(true);
}

Top* CameraController::TopBetweenCameraAndTarget(engine::VirtualCamera* live) {
  engine::CameraBrain* b = brain.Get();
  engine::GameObject* target = live->follow.Get();
  // A camera with nothing to follow has nothing to look at through a ceiling.
  if (!b || !target || topLayerMask_ == 0) return nullptr;
  const engine::Vec3 origin = b->transform()->position();
  const engine::Vec3 aim = target->transform()->position() + kTopAimLift;
  // The mask limits the ray to the Top layer, so walls and furniture on other layers cannot stop
  // it short of a ceiling.
  std::optional<engine::RaycastHit> hit = engine::Physics::Raycast(origin, aim - origin, kTopRayLength, topLayerMask_);
  // The layer alone is not enough: the object must also be named "Top", and one without a Top
  // component still yields null.
  if (!hit || hit->gameObject->name() != "Top") return nullptr;
  return hit->gameObject->GetComponent<Top>();
}

void CameraController::CameraActivatedEvent() {
  if (!cameraActivatedEvent.hasSubscribers()) return;
  cameraActivatedEvent.Raise();
  // Subscriptions last for one activation; code that wants the next one has to subscribe again.
  cameraActivatedEvent.Clear();
}
