#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

enum class Key {
  Unknown, Space, Escape, Return, Backspace, Tab, F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Left, Right, Up, Down, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X,
  Y, Z, Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9
};
/// "space", "escape", "f3", "a", "0", ... (case-insensitive); Unknown for anything else.
Key KeyFromName(std::string_view name);

/// One raw input event as a source delivers it, in drawable pixels, origin bottom-left.
struct InputEvent {
  enum class Type { PointerDown, PointerMove, PointerUp, KeyDown, FingerDown, FingerMove, FingerUp };
  Type type = Type::PointerMove;
  Vec2 position{0, 0};
  Key key = Key::Unknown;
  int64_t finger = 0;  // touch finger id; 0 for the mouse
};

/// Where a frame's events come from: SDL in a window, a script in headless runs.
class InputSource {
 public:
  virtual ~InputSource() = default;
  /// Events that arrived for the frame with this number (1-based) at this game time.
  virtual void Poll(uint64_t frame, double time, std::vector<InputEvent>& out) = 0;
  /// True when the source asks the game to quit (window closed).
  virtual bool quitRequested() const { return false; }
};

/// The frame's input snapshot: the one pointer (left mouse button or first finger)
/// and the keys pressed this frame.
class Input {
 public:
  bool GetPointerDown() const { return down_; }
  bool GetPointer() const { return held_; }
  bool GetPointerUp() const { return up_; }
  Vec2 pointerPosition() const { return position_; }
  bool GetKeyDown(Key k) const;

  bool multiTouchEnabled() const { return multiTouch_; }
  void SetMultiTouchEnabled(bool on) { multiTouch_ = on; }
  /// Number of fingers currently down (1 at most with multi-touch off).
  int touchCount() const;

  /// Builds this frame's snapshot from the events delivered for it.
  void BeginFrame(const std::vector<InputEvent>& events);

 private:
  bool down_ = false, held_ = false, up_ = false;
  Vec2 position_{0, 0};
  std::vector<Key> keys_;
  std::vector<int64_t> fingers_;  // fingers down, first one drives the pointer
  bool multiTouch_ = true;
  bool mouseHeld_ = false;
};

/// Timed events from a text script, for headless runs and tests. One event a line:
///   <frame> down <x> <y> | <frame> move <x> <y> | <frame> up [<x> <y>] | <frame> key <name>
/// (x, y in drawable pixels from the bottom-left corner)
/// where <frame> is a 1-based frame number, or a time in seconds written like "1.5s".
/// Blank lines and lines starting with '#' are ignored.
class ScriptedInput : public InputSource {
 public:
  /// Parses the script; a bad line is logged with its file and line number and skipped.
  static std::unique_ptr<ScriptedInput> FromText(std::string_view text, std::string_view origin = "<script>");
  static std::unique_ptr<ScriptedInput> FromFile(const std::string& path);
  void Add(uint64_t frame, InputEvent e);
  void AddAtTime(double seconds, InputEvent e);
  void Poll(uint64_t frame, double time, std::vector<InputEvent>& out) override;
  bool empty() const { return events_.empty(); }

 private:
  struct Timed {
    uint64_t frame = 0;  // 0 when timed in seconds
    double time = 0;
    InputEvent event;
  };
  std::vector<Timed> events_;
  std::size_t next_ = 0;
  bool sorted_ = true;
  Vec2 lastPosition_{0, 0};
  void Sort();
};

}  // namespace engine
