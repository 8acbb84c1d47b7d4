#pragma once
#include <functional>

#include "engine/Tween.h"

namespace engine {

/// A tween made of a timeline of tweens, intervals and callbacks; made by
/// Tweens::Sequence(). Its contents are taken up to its first advance. A tween put into
/// a sequence is played by it alone: its own delay and loops count inside the
/// timeline, and it ends with the sequence. Without a target of its own, a sequence
/// takes that of the first tween put into it that has one, and dies with it.
class Sequence : public Tween {
 public:
  Sequence() = default;

  /// Plays `tween` after everything appended so far.
  Sequence& Append(Tween tween);
  /// Plays `tween` alongside the item appended last, from the same time.
  Sequence& Join(Tween tween);
  /// Plays `tween` from `atTime` seconds into the timeline.
  Sequence& Insert(float atTime, Tween tween);
  /// Waits `seconds` after everything appended so far.
  Sequence& AppendInterval(float seconds);
  /// Calls `callback` when the timeline reaches its current end.
  Sequence& AppendCallback(std::function<void()> callback);
  /// Calls `callback` when the timeline reaches `atTime`.
  Sequence& InsertCallback(float atTime, std::function<void()> callback);

  /// Length of one pass through the timeline, in seconds.
  float length() const;

  // The settings of Tween, returning the sequence for chaining.
  Sequence& SetDelay(float seconds) { Tween::SetDelay(seconds); return *this; }
  Sequence& SetLoops(int loops, LoopType type = LoopType::Restart) { Tween::SetLoops(loops, type); return *this; }
  Sequence& SetAutoKill(bool autoKill) { Tween::SetAutoKill(autoKill); return *this; }
  Sequence& SetTarget(const Object* target) { Tween::SetTarget(target); return *this; }
  Sequence& SetOwner(const Object* owner) { Tween::SetOwner(owner); return *this; }
  Sequence& OnStart(std::function<void()> cb) { Tween::OnStart(std::move(cb)); return *this; }
  Sequence& OnComplete(std::function<void()> cb) { Tween::OnComplete(std::move(cb)); return *this; }
};

}  // namespace engine
