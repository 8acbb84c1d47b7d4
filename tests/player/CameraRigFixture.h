#pragma once
#include <string>

#include "engine/Camera.h"
#include "engine/CameraBrain.h"
#include "engine/Instantiate.h"
#include "engine/VirtualCamera.h"
#include "player/CameraController.h"
#include "tests/framework/HubFixture.h"

namespace camtest {

/// A hub and a camera rig built from a template the way the game scene holds it: the brain
/// on the main camera below "@Cameras" and three virtual cameras authored at priority 0.
class CameraRigFixture : public hubtest::HubFixture {
 protected:
  static constexpr const char* kRig = R"({
    "components": [{"type": "CameraController", "fields": {
      "brain": "Main Camera", "openingCam": "CM_Opening", "playerCam": "CM_Player", "endingCam": "CM_Ending"}}],
    "children": [
      {"name": "Main Camera", "tag": "MainCamera",
       "components": [{"type": "Camera"}, {"type": "CameraBrain", "fields": {"blendStyle": "Cut"}}]},
      {"name": "CM_Opening", "position": [0, 10, -10],
       "components": [{"type": "VirtualCamera", "fields": {"priority": 0, "fieldOfView": 40, "noiseProfile": "Default"}}]},
      {"name": "CM_Player",
       "components": [{"type": "VirtualCamera", "fields": {"priority": 0, "fieldOfView": 45, "noiseProfile": "Default"}}]},
      {"name": "CM_Ending",
       "components": [{"type": "VirtualCamera", "fields": {"priority": -1, "noiseProfile": "Default"}}]}
    ]})";

  /// Instantiates the rig as "@Cameras"; `json` replaces the complete rig.
  CameraController* MakeRig(const std::string& json = kRig) {
    AddTemplate("@Cameras", json);
    return engine::Instantiate("@Cameras")->GetComponent<CameraController>();
  }
};

}  // namespace camtest
