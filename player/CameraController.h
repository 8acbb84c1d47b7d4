#pragma once
#include <cstdint>

#include "engine/CameraBrain.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/Tween.h"
#include "engine/VirtualCamera.h"
#include "framework/Define.h"

class Top;

/// The camera rig on "@Cameras": picks which virtual camera the brain shows (opening,
/// player, ending), zooms the player camera out when play begins, shakes the live camera
/// through its noise gains, paints the background in the theme's colour and hides the
/// ceiling that stands between the camera and the character.
class CameraController : public engine::Component {
 public:
  engine::Ref<engine::CameraBrain> brain;
  engine::Ref<engine::VirtualCamera> openingCam;
  engine::Ref<engine::VirtualCamera> playerCam;
  engine::Ref<engine::VirtualCamera> endingCam;
  engine::Ref<engine::VirtualCamera> currentVirtualCamera;
  /// The noise channel of currentVirtualCamera: a virtual camera carries its own gains.
  engine::Ref<engine::VirtualCamera> currentNoise;
  engine::RoutineHandle shakeRoutine;
  engine::Ref<Top> currentTop;
  engine::Event<> cameraActivatedEvent;

  void Awake() override;
  void LateUpdate() override;

  /// Makes `vc` live (priority 1, the one it replaces 0) with its noise still.
  void SetCurrentVirtualCamera(engine::VirtualCamera* vc);
  void SetZoomIn();
  void ChangeEndingCam();
  /// Switches to the player camera and returns its field-of-view tween (to 60 degrees,
  /// in-out back, after 1.1 s); the caller attaches its own callbacks.
  engine::Tween ZoomOut();
  /// Replaces any running shake with this one.
  void ShakeCamera(float timer, float power, float freq);
  engine::Routine ShakeCameraCor(float timer, float power, float freq);
  void SetBGColor(Define::MapColor color);
  void CheckingTop();
  /// Runs the subscribers of cameraActivatedEvent once, then forgets them.
  void CameraActivatedEvent();

  /// The background colour of each theme.
  static engine::Color BackgroundColor(Define::MapColor color);

 private:
  void ReportMissingRig() const;
  /// The room top the ray from the brain to the live camera's target (lifted) hits first.
  Top* TopBetweenCameraAndTarget(engine::VirtualCamera* live);

  uint32_t topLayerMask_ = 0;
};
