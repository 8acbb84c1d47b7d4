#pragma once
#include <SDL.h>

#include <vector>

#include "engine/Input.h"
#include "engine/Window.h"

namespace engine {

/// Window and drawable sizes that mouse and touch coordinates are scaled between.
struct SdlView {
  PixelSize window;
  PixelSize drawable;
};

/// Turns SDL events into engine input events. Pure apart from the buttons and fingers
/// it remembers, so tests can feed it hand-made events.
class SdlEventTranslator {
 public:
  enum class Action { None, Quit, ToggleFullscreen, Resized, FocusLost, Hidden, Shown };

  /// Appends the engine events for one SDL event and says what the window should do.
  Action Translate(const SDL_Event& event, const SdlView& view, std::vector<InputEvent>& out);
  /// Releases the mouse button and every finger still down, where they last were.
  void ReleaseAll(std::vector<InputEvent>& out);

  static Key KeyFromSdl(SDL_Keycode key);

 private:
  struct Finger {
    int64_t id;
    Vec2 position;
  };
  bool mouseDown_ = false;
  Vec2 mousePosition_{0, 0};
  std::vector<Finger> fingers_;
};

}  // namespace engine
