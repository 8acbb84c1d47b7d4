/*
 * Translates one SDL event at a time into engine input events and an action for the caller to
 * carry out. Positions are scaled from window to drawable pixels and flipped so that y grows
 * upwards. The held mouse button and fingers are remembered between calls, which lets Translate
 * skip repeated presses and unmatched releases, and lets ReleaseAll end the presses still open
 * when the focus goes.
 */
#include "platform/sdl/SdlEventTranslator.h"

#include <algorithm>

namespace engine {

namespace {
// An empty window size gives a scale of 1 instead of a division by zero. With a 400 x 300 window
// and an 800 x 600 drawable, (100, 50) becomes (200, 600 - 100 = 500).
Vec2 MouseToDrawable(int x, int y, const SdlView& v) {
  float sx = v.window.width > 0 ? static_cast<float>(v.drawable.width) / v.window.width : 1.0f;
  float sy = v.window.height > 0 ? static_cast<float>(v.drawable.height) / v.window.height : 1.0f;
  return {x * sx, v.drawable.height - y * sy};
}

// Touch coordinates come normalised to the window, y down.
Vec2 TouchToDrawable(float x, float y, const SdlView& v) {
  return {x * v.drawable.width, (1.0f - y) * v.drawable.height};
}

// Mouse events keep finger 0, which a real finger may also have, so receivers must tell them apart
// by type.
InputEvent Pointer(InputEvent::Type type, Vec2 position, int64_t finger = 0) {
  InputEvent e;
  e.type = type;
  e.position = position;
  e.finger = finger;
  return e;
}
}  // namespace

SdlEventTranslator::Action SdlEventTranslator::Translate(const SDL_Event& ev, const SdlView& view,
                                                         std::vector<InputEvent>& out) {
  using T = InputEvent::Type;
  switch (ev.type) {
    case SDL_QUIT: return Action::Quit;
    case SDL_WINDOWEVENT:
      switch (ev.window.event) {
        case SDL_WINDOWEVENT_CLOSE: return Action::Quit;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED: return Action::Resized;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // A button released while another window has the focus never reaches us.
          ReleaseAll(out);
          return Action::FocusLost;
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_MINIMIZED: return Action::Hidden;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: return Action::Shown;
        default: return Action::None;
      }
    case SDL_KEYDOWN: {
      // Auto-repeat is dropped, so holding a key gives a single KeyDown.
      if (ev.key.repeat) return Action::None;
      // Window commands of their own; the game never sees them as key presses.
      SDL_Keycode sym = ev.key.keysym.sym;
      Uint16 mod = ev.key.keysym.mod;
      // Each shortcut demands that the other modifier is up, so AltGr, which some layouts report
      // as Ctrl plus Alt, triggers neither.
      bool alt = (mod & KMOD_ALT) != 0, ctrl = (mod & KMOD_CTRL) != 0;
      if (alt && !ctrl && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER)) return Action::ToggleFullscreen;
      if (ctrl && !alt && sym == SDLK_q) return Action::Quit;
      Key k = KeyFromSdl(sym);
      if (k != Key::Unknown) {
        InputEvent e;
        e.type = T::KeyDown;
        e.key = k;
        out.push_back(e);
      }
      // Unlike the shortcuts above, these two keys are also appended as key presses before their
      // action is returned.
      if (k == Key::Escape) return Action::Quit;
      if (k == Key::F11) return Action::ToggleFullscreen;
      return Action::None;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // Mouse events SDL makes up from touches would report each finger twice.
      if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) return Action::None;
      mousePosition_ = MouseToDrawable(ev.button.x, ev.button.y, view);
      bool down = ev.type == SDL_MOUSEBUTTONDOWN;
      // Once ReleaseAll has sent the PointerUp, the real one arriving later matches the remembered
      // state and is dropped.
      if (down == mouseDown_) return Action::None;
      mouseDown_ = down;
      out.push_back(Pointer(down ? T::PointerDown : T::PointerUp, mousePosition_));
      return Action::None;
    }
    case SDL_MOUSEMOTION:
      if (ev.motion.which == SDL_TOUCH_MOUSEID) return Action::None;
      mousePosition_ = MouseToDrawable(ev.motion.x, ev.motion.y, view);
      out.push_back(Pointer(T::PointerMove, mousePosition_));
      return Action::None;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      int64_t id = static_cast<int64_t>(ev.tfinger.fingerId);
      Vec2 p = TouchToDrawable(ev.tfinger.x, ev.tfinger.y, view);
      auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == id; });
      if (ev.type == SDL_FINGERDOWN) {
        if (it != fingers_.end()) return Action::None;
        fingers_.push_back({id, p});
        out.push_back(Pointer(T::FingerDown, p, id));
      } else if (it == fingers_.end()) {
        // Motion or release of a finger that went down before we listened.
      } else if (ev.type == SDL_FINGERMOTION) {
        // Kept up to date because ReleaseAll takes the position of its FingerUp from here.
        it->position = p;
        out.push_back(Pointer(T::FingerMove, p, id));
      } else {
        fingers_.erase(it);
        out.push_back(Pointer(T::FingerUp, p, id));
      }
      return Action::None;
    }
    default: return Action::None;
  }
}

// Forgets what it releases, so a second call adds nothing and a late SDL_FINGERUP finds no finger
// to end.
void SdlEventTranslator::ReleaseAll(std::vector<InputEvent>& out) {
  for (const Finger& f : fingers_) out.push_back(Pointer(InputEvent::Type::FingerUp, f.position, f.id));
  fingers_.clear();
  if (mouseDown_) out.push_back(Pointer(InputEvent::Type::PointerUp, mousePosition_));
  mouseDown_ = false;
}

Key SdlEventTranslator::KeyFromSdl(SDL_Keycode key) {
  // These ranges rely on Key listing its letters, digits and function keys without gaps and in
  // SDL's order: SDLK_c lies 2 after SDLK_a and gives Key::A + 2.
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (key - SDLK_0));
  if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (key - SDLK_F1));
  switch (key) {
    case SDLK_SPACE: return Key::Space;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Return;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_TAB: return Key::Tab;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    default: return Key::Unknown;
  }
}

}  // namespace engine
