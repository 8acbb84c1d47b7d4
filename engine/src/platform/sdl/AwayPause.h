#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/Input.h"

namespace engine {

/// Whether the game should stand still because the player is away: its window is hidden or
/// minimised, or it lost the focus and no press has come since. The press that ends a pause
/// (and the release that belongs to it) never reaches the game, so the click that brings the
/// window back does not also smash something. Pure, so tests can drive it with hand-made events.
class AwayPause {
 public:
  /// Off: nothing ever pauses (scripted and automatic runs).
  void SetEnabled(bool on);
  bool enabled() const { return enabled_; }
  bool paused() const { return enabled_ && (hidden_ || awaitingPress_); }

  void Hidden() { hidden_ = true; }
  void Shown() { hidden_ = false; }
  void FocusLost();

  /// Filters `events[from..]`, the events of one window-system event, in place. While paused
  /// only releases pass (a drag that the focus loss ended must still end in the game); a press
  /// into a shown window ends the pause and is dropped with its release.
  void Filter(std::vector<InputEvent>& events, std::size_t from);

 private:
  bool enabled_ = false;
  bool hidden_ = false;
  bool awaitingPress_ = false;
  std::optional<int64_t> swallowedPointer_;  // finger id, or kMouse, whose release is dropped
};

}  // namespace engine
