#pragma once
#include <epoxy/gl.h>

#include "render/GlDevice.h"

namespace engine::render {

/// Bounds the frames in flight to one: a frame waits for the previous frame's commands to
/// finish before it submits its own. Some drivers (an offscreen swap, a software rasteriser)
/// never block on a swap, and without the wait unrendered frames pile up in the driver.
class FrameFence {
 public:
  explicit FrameFence(const GlDevice& device) : device_(device) {}
  ~FrameFence();
  FrameFence(const FrameFence&) = delete;
  FrameFence& operator=(const FrameFence&) = delete;

  /// Waits (at most a second) for the fence of the previous frame.
  void WaitPrevious();
  /// Marks the end of this frame's commands.
  void Mark();

 private:
  const GlDevice& device_;
  GLsync fence_ = nullptr;
};

}  // namespace engine::render
