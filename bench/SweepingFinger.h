#pragma once
// A scripted finger for benchmarks that need the character walking.
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/Input.h"
#include "framework/Managers.h"
#include "game/GameManager.h"

namespace benchrig {

/// Once the stage is in play, a finger goes down in the middle of the screen and sweeps from
/// side to side of its anchor, wobbling up and down: the character walks at 4 m/s back and
/// forth across the open floor, turning all the time, its bat out.
class SweepingFinger : public engine::InputSource {
 public:
  void Poll(uint64_t, double time, std::vector<engine::InputEvent>& out) override {
    using engine::InputEvent;
    if (!Managers::Game().isStageStart()) return;
    InputEvent e;
    e.type = down_ ? InputEvent::Type::PointerMove : InputEvent::Type::PointerDown;
    if (!down_) start_ = time;
    down_ = true;
    double t = time - start_;
    // 0.75 s to the right, then legs of 1.5 s each way: between x -3 and 3.
    double side = std::fmod(t + 0.75, 3.0) < 1.5 ? 1 : -1;
    e.position = e.type == InputEvent::Type::PointerDown
                     ? engine::Vec2(270, 480)  // the anchor
                     : engine::Vec2(270 + 110 * side, 480 + 45 * std::sin(3 * t));
    out.push_back(e);
  }

 private:
  bool down_ = false;
  double start_ = 0;
};

}  // namespace benchrig
