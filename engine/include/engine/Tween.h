#pragma once
#include <cstdint>
#include <functional>

#include "engine/Ease.h"

namespace engine {

class Object;
class TweenSystem;

/// What a tween does after each loop: start over, play back the way it came, or
/// start over from where the last loop ended.
enum class LoopType { Restart, Yoyo, Incremental };

/// Weak handle to a running tween (or sequence). It reads inactive once the tween has
/// ended or been killed; every call on such a handle does nothing. Settings return the
/// handle for chaining: Tweens::MoveY(t, 3, 0.5f).SetEase(Ease::OutBack).OnComplete(...).
///
/// Timing settings (delay, loops, ease, relative) are taken up to the tween's first
/// advance and ignored with a warning afterwards; callbacks and target can be set while
/// the tween lives.
class Tween {
 public:
  Tween() = default;

  /// Not yet ended or killed.
  bool isActive() const;
  /// Active, not paused and not complete.
  bool isPlaying() const;
  /// Reached its end and kept alive (SetAutoKill(false)).
  bool isComplete() const;
  /// The object it acts on (a transform's GameObject, a material, a UI element), or null.
  Object* target() const;

  Tween& SetEase(Ease ease, float overshoot = kDefaultOvershoot);
  /// Seconds of waiting, counted from the first advance, before the tween starts playing.
  Tween& SetDelay(float seconds);
  /// loops = -1 plays forever; 2 yoyo loops go there and back.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  /// The end value is an offset from the start value read when the tween starts.
  Tween& SetRelative(bool relative = true);
  /// On by default: a tween that reaches its end is killed. Off keeps it for Restart().
  Tween& SetAutoKill(bool autoKill);
  /// Groups the tween for Tweens::Kill(target); the tween dies silently with it.
  Tween& SetTarget(const Object* target);
  /// The object whose code the callbacks belong to: named in error lines, and the tween
  /// dies silently with it, so callbacks never run on a destroyed owner.
  Tween& SetOwner(const Object* owner);
  /// When it starts playing, after its delay (once).
  Tween& OnStart(std::function<void()> callback);
  /// When it reaches its end, or is completed by Complete() or Kill(true).
  Tween& OnComplete(std::function<void()> callback);

  void Pause();
  void Play();
  /// Back to the start values and playing again (needs SetAutoKill(false) once complete).
  void Restart();
  /// Jumps to the end value and runs the complete callback; then the tween is killed
  /// (kept if auto-kill is off).
  void Complete();
  /// Stops the tween; with complete it first jumps to the end value and runs the
  /// complete callback, without it nothing of the tween runs any more.
  void Kill(bool complete = false);

  friend bool operator==(const Tween&, const Tween&) = default;

 protected:
  friend class TweenSystem;
  uint32_t system_ = 0;  // serial of the tween system; 0 is no tween
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace engine
