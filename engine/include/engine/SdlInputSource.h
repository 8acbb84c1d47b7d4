#pragma once
#include <memory>

#include "engine/Input.h"

union SDL_Event;

namespace engine {

class Window;

/// Input from SDL's event queue: the left mouse button and the first finger of a touch
/// screen as the pointer (drawable pixels, origin bottom-left), keys as they go down.
/// It also serves the open window: close, Esc and Ctrl+Q ask to quit, F11 and Alt+Enter toggle
/// full screen, size changes reach Screen. Without an open window, coordinates are taken as
/// they come.
class SdlInputSource : public InputSource {
 public:
  /// With a script, the game's pointer and keys come from it while the window still
  /// answers to SDL (close, Esc, F11, resizing).
  explicit SdlInputSource(std::unique_ptr<InputSource> script = nullptr);
  ~SdlInputSource() override;
  SdlInputSource(const SdlInputSource&) = delete;
  SdlInputSource& operator=(const SdlInputSource&) = delete;

  void Poll(uint64_t frame, double time, std::vector<InputEvent>& out) override;
  bool quitRequested() const override { return quit_; }

  /// Off by default. On, the source reports paused() while the window is hidden or minimised,
  /// and from a focus loss until the next press into the shown window; that press and its
  /// release never reach the game. While paused only releases pass (in the next Poll).
  void SetPauseWhenAway(bool on);
  bool paused() const;
  /// For the loop of a paused game: waits up to `timeoutMs` for window events and handles them
  /// as Poll does (quit, full screen, size, showing again, the resuming press).
  void WaitWhilePaused(int timeoutMs = 100);

 private:
  void Handle(const SDL_Event& event, std::vector<InputEvent>& sink);
  void ShowPaused(Window& window, bool paused);

  struct State;
  std::unique_ptr<State> state_;
  std::unique_ptr<InputSource> script_;
  bool quit_ = false;
};

}  // namespace engine
