#pragma once
#include <cstdint>

#include "anim/LiveList.h"
#include "engine/CameraBrain.h"
#include "engine/Engine.h"
#include "engine/VirtualCamera.h"

namespace engine {

/// The camera step: every enabled VirtualCamera computes its state, then every brain picks
/// and blends. Also hands out the order stamps of priority changes.
class CameraRigSystem : public EngineSystem {
 public:
  void OnCameras() override;

  LiveList<VirtualCamera>& cameras() { return cameras_; }
  LiveList<CameraBrain>& brains() { return brains_; }
  uint64_t NextStamp() { return ++stamp_; }

 private:
  LiveList<VirtualCamera> cameras_;
  LiveList<CameraBrain> brains_;
  uint64_t stamp_ = 0;
};

}  // namespace engine
