#pragma once
#include <memory>

#include "engine/Input.h"

namespace engine {

/// Input from SDL's event queue: the left mouse button and the first finger of a touch
/// screen as the pointer (drawable pixels, origin bottom-left), keys as they go down.
/// It also serves the open window: close and Esc ask to quit, F11 toggles full screen,
/// size changes reach Screen. Without an open window, coordinates are taken as they come.
class SdlInputSource : public InputSource {
 public:
  /// With a script, the game's pointer and keys come from it while the window still
  /// answers to SDL (close, Esc, F11, resizing).
  explicit SdlInputSource(std::unique_ptr<InputSource> script = nullptr);
  ~SdlInputSource() override;
  SdlInputSource(const SdlInputSource&) = delete;
  SdlInputSource& operator=(const SdlInputSource&) = delete;

  void Poll(uint64_t frame, double time, std::vector<InputEvent>& out) override;
  bool QuitRequested() const override { return quit_; }

 private:
  struct State;
  std::unique_ptr<State> state_;
  std::unique_ptr<InputSource> script_;
  bool quit_ = false;
};

}  // namespace engine
