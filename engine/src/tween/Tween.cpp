/*
 * Implements the tween handle: each call looks up its state in `TweenSystem` and quietly does
 * nothing, or reports false or null, when there is none. Settings that shape the motion pass
 * through `Settable` and are fixed after the first advance, while callbacks, links and auto-kill
 * may change as long as the state exists.
 */
#include "engine/Tween.h"

#include "engine/Log.h"
#include "tween/TweenSystem.h"

namespace engine {

namespace {
/// The state behind a handle while its timing may still change; warns once it has advanced.
/// `timing` settings also stay fixed once the tween sits in a sequence's timeline.
TweenState* Settable(const Tween& h, const char* setting, bool timing = false) {
  TweenState* s = TweenSystem::Lookup(h).second;
  if (s && s->advanced) {
    Log::Warning("TWEEN: {} after the tween's first advance is ignored", setting);
    return nullptr;
  }
  // Only delay and loops ask for this check; ease and relative can still be set on a tween inside
  // a sequence until it advances.
  if (s && timing && s->parent != kNoTween) {
    Log::Warning("TWEEN: {} on a tween inside a sequence is ignored", setting);
    return nullptr;
  }
  return s;
}
}  // namespace

bool Tween::isActive() const { return TweenSystem::Lookup(*this).second != nullptr; }

bool Tween::isPlaying() const {
  TweenState* s = TweenSystem::Lookup(*this).second;
  // Says nothing about progress: a tween that has not advanced yet counts as playing unless it is
  // paused.
  return s && !s->paused && !s->completed;
}

bool Tween::isComplete() const {
  TweenState* s = TweenSystem::Lookup(*this).second;
  // Also false once the state is gone, so a finished tween that has been removed does not read as
  // complete.
  return s && s->completed;
}

Object* Tween::target() const {
  TweenState* s = TweenSystem::Lookup(*this).second;
  return s ? Object::Resolve(s->target) : nullptr;
}

Tween& Tween::SetEase(Ease ease, float overshoot) {
  if (TweenState* s = Settable(*this, "SetEase")) {
    if (s->isSequence) {
      Log::Warning("TWEEN: a sequence plays its timeline linearly; SetEase on it is ignored");
    } else {
      s->ease = ease;
      s->overshoot = overshoot;
    }
  }
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  if (TweenState* s = Settable(*this, "SetDelay", true)) s->delay = TweenSystem::Sanitize(seconds);
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  if (TweenState* s = Settable(*this, "SetLoops", true)) {
    // Any negative count becomes -1 and zero becomes one pass: -3 gives -1, 0 gives 1, 4 stays 4.
    s->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    s->loopType = type;
  }
  return *this;
}

Tween& Tween::SetRelative(bool relative) {
  if (TweenState* s = Settable(*this, "SetRelative")) s->relative = relative;
  return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
  if (TweenState* s = TweenSystem::Lookup(*this).second) s->autoKill = autoKill;
  return *this;
}

Tween& Tween::SetTarget(const Object* target) {
  // Stored as an id, not a pointer, so `target` resolves it afresh each time; null clears the
  // link.
  if (TweenState* s = TweenSystem::Lookup(*this).second) s->target = target ? target->id() : ObjectId{};
  return *this;
}

Tween& Tween::SetOwner(const Object* owner) {
  if (TweenState* s = TweenSystem::Lookup(*this).second) s->owner = owner ? owner->id() : ObjectId{};
  return *this;
}

Tween& Tween::OnStart(std::function<void()> callback) {
  // There is one slot per event, so a second call replaces the earlier callback.
  if (TweenState* s = TweenSystem::Lookup(*this).second) s->onStart = std::move(callback);
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  if (TweenState* s = TweenSystem::Lookup(*this).second) s->onComplete = std::move(callback);
  return *this;
}

void Tween::Pause() {
  // A tween inside a sequence cannot be paused by its own handle; pause the sequence instead.
  if (TweenState* s = TweenSystem::Lookup(*this).second; s && s->parent == kNoTween) s->paused = true;
}

void Tween::Play() {
  if (TweenState* s = TweenSystem::Lookup(*this).second) s->paused = false;
}

void Tween::Restart() {
  if (auto [sys, s] = TweenSystem::Lookup(*this); s) sys->Restart(*s);
}

void Tween::Complete() {
  if (auto [sys, s] = TweenSystem::Lookup(*this); s) sys->Complete(*s);
}

void Tween::Kill(bool complete) {
  // The state may not outlast this call, so `s` must not be used after it.
  if (auto [sys, s] = TweenSystem::Lookup(*this); s) sys->Kill(*s, complete);
}

}  // namespace engine
