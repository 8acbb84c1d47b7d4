#include "platform/sdl/AwayPause.h"

#include <climits>

namespace engine {

namespace {
using T = InputEvent::Type;
// Finger ids come from the touch driver; the mouse needs one that no finger can have.
constexpr int64_t kMouse = INT64_MIN;

bool IsPress(const InputEvent& e) { return e.type == T::PointerDown || e.type == T::FingerDown || e.type == T::KeyDown; }
bool IsRelease(const InputEvent& e) { return e.type == T::PointerUp || e.type == T::FingerUp; }
int64_t PointerOf(const InputEvent& e) {
  return e.type == T::PointerDown || e.type == T::PointerUp ? kMouse : e.finger;
}
}  // namespace

void AwayPause::SetEnabled(bool on) {
  enabled_ = on;
  if (!on) {
    hidden_ = awaitingPress_ = false;
    swallowedPointer_.reset();
  }
}

void AwayPause::FocusLost() {
  if (enabled_) awaitingPress_ = true;
}

void AwayPause::Filter(std::vector<InputEvent>& events, std::size_t from) {
  if (!enabled_) return;
  auto keep = [&](const InputEvent& e) {
    if (IsRelease(e) && swallowedPointer_ == PointerOf(e)) {
      swallowedPointer_.reset();
      return false;
    }
    if (!paused()) return true;
    if (IsPress(e) && !hidden_) {
      awaitingPress_ = false;
      if (e.type != T::KeyDown) swallowedPointer_ = PointerOf(e);
      return false;
    }
    return IsRelease(e);
  };
  // In order: a press may end the pause for the events after it.
  std::size_t kept = from;
  for (std::size_t i = from; i < events.size(); ++i)
    if (keep(events[i])) events[kept++] = events[i];
  events.resize(kept);
}

}  // namespace engine
