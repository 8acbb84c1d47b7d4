/*
 * Builds a sequence's timeline by passing tweens, gaps and callbacks to the `TweenSystem` that
 * owns the state. Each call looks the handle up first and does nothing if there is no state, yet
 * still returns the sequence, so chains keep working.
 */
#include "engine/Sequence.h"

#include "tween/TweenSystem.h"

namespace engine {

Sequence& Sequence::Append(Tween tween) {
  // The current duration is the end of the timeline, so the tween starts after everything placed
  // so far.
  if (auto [sys, s] = TweenSystem::Lookup(*this); s) sys->Nest(*s, tween, s->duration);
  return *this;
}

Sequence& Sequence::Join(Tween tween) {
  // Uses the start of the last append instead of the end, so the two run side by side.
  if (auto [sys, s] = TweenSystem::Lookup(*this); s) sys->Nest(*s, tween, s->lastAppendStart);
  return *this;
}

Sequence& Sequence::Insert(float atTime, Tween tween) {
  if (auto [sys, s] = TweenSystem::Lookup(*this); s) sys->Nest(*s, tween, TweenSystem::Sanitize(atTime));
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (auto [sys, s] = TweenSystem::Lookup(*this); s) sys->AddInterval(*s, TweenSystem::Sanitize(seconds));
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  if (auto [sys, s] = TweenSystem::Lookup(*this); s) sys->AddCallback(*s, s->duration, std::move(callback));
  return *this;
}

Sequence& Sequence::InsertCallback(float atTime, std::function<void()> callback) {
  if (auto [sys, s] = TweenSystem::Lookup(*this); s)
    sys->AddCallback(*s, TweenSystem::Sanitize(atTime), std::move(callback));
  return *this;
}

float Sequence::length() const {
  TweenState* s = TweenSystem::Lookup(*this).second;
  return s ? s->duration : 0.0f;
}

}  // namespace engine
