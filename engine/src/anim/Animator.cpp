/*
 * Plays the states of an animator controller by name, choosing each state's clip, speed, loop and
 * fade and leaving the playing itself to ClipPlayback. Play and CrossFade just store a request;
 * Advance, called in the animation step, applies it, enters the default state when none is
 * current, or follows variant changes, and then steps the playback. Two names are kept:
 * `baseName_` is the state asked for, `currentName_` the state playing, which may be one of its
 * variants. Parameters set by code select variants and scale speed.
 */
#include "engine/Animator.h"

#include <algorithm>

#include "anim/AnimationSystem.h"
#include "anim/ClipPlayback.h"
#include "engine/AnimationLibrary.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace engine {

Animator::Animator() : playback_(std::make_unique<ClipPlayback>()) {}
Animator::~Animator() = default;

AnimatorController* Animator::controllerAsset() {
  // Looked up once per change of name, even when the result is null, so a missing controller is
  // not asked for on each step.
  if (controller != loadedController_) {
    loadedController_ = controller;
    controllerRef_ = Engine::Current() ? AnimationLibrary::Current().Controller(controller) : nullptr;
    // A new controller starts over from its default state.
    playback_->Stop();
    currentName_.clear();
    baseName_.clear();
  }
  return controllerRef_.Get();
}

void Animator::PreloadAssets() {
  if (Engine::Current()) AnimationLibrary::Current().Controller(controller);
}

bool Animator::HasState(std::string_view state) {
  AnimatorController* c = controllerAsset();
  return c && c->FindState(state);
}

bool Animator::WarnMissing(std::string_view state) {
  // Each missing name is logged once per animator; the result tells whether this call logged it.
  if (std::find(warned_.begin(), warned_.end(), state) != warned_.end()) return false;
  warned_.emplace_back(state);
  Log::Warning("ANIM: {} (Animator): no state '{}' in controller '{}'", gameObject()->name(), state, controller);
  return true;
}

void Animator::Enqueue(std::string_view state, float fade, float normalizedTime, bool restart) {
  if (!HasState(state)) {
    WarnMissing(state);
    return;
  }
  // Requests wait for the animation step; the last one made before it wins.
  pending_ = Request{std::string(state), fade, normalizedTime, restart};
}

// Without a time, playing the state that is already current does nothing; the overload with a time
// restarts it.
void Animator::Play(std::string_view state) { Enqueue(state, 0, -1, false); }
void Animator::Play(std::string_view state, float normalizedTime) {
  Enqueue(state, 0, std::max(0.0f, normalizedTime), true);
}
void Animator::CrossFade(std::string_view state, float normalizedDuration) {
  Enqueue(state, std::max(0.0f, normalizedDuration), -1, true);
}

void Animator::SetFloat(std::string_view name, float value) {
  auto it = floats_.find(name);
  if (it == floats_.end()) floats_.emplace(std::string(name), value);
  else it->second = value;
}

float Animator::GetFloat(std::string_view name) const {
  // A value set by code hides the controller's default; with neither, the result is 0.
  if (auto it = floats_.find(name); it != floats_.end()) return it->second;
  if (AnimatorController* c = controllerRef_.Get())
    if (auto it = c->floatDefaults.find(name); it != c->floatDefaults.end()) return it->second;
  return 0;
}

void Animator::SetBool(std::string_view name, bool value) {
  auto it = bools_.find(name);
  if (it == bools_.end()) bools_.emplace(std::string(name), value);
  else it->second = value;
}

bool Animator::GetBool(std::string_view name) const {
  if (auto it = bools_.find(name); it != bools_.end()) return it->second;
  if (AnimatorController* c = controllerRef_.Get())
    if (auto it = c->boolDefaults.find(name); it != c->boolDefaults.end()) return it->second;
  return false;
}

bool Animator::isInTransition() const { return playback_->fading(); }
float Animator::stateTime() const { return static_cast<float>(playback_->time()); }
float Animator::normalizedTime() const {
  float length = playback_->length();
  // Avoids dividing by zero when there is no length: 1 once playback has ended, else 0.
  return length > 0 ? static_cast<float>(playback_->time() / length) : (playback_->ended() ? 1.0f : 0.0f);
}

float Animator::CurrentLength() const { return playback_->active() ? playback_->length() : 0.0f; }

// The factors multiply: animator speed 2, state speed 0.5 and a parameter of 3 give 3. A named
// parameter with no value and no default gives 0.
float Animator::StateSpeed(const AnimatorState& s) const {
  float v = speed * s.speed;
  if (!s.speedParameter.empty()) v *= GetFloat(s.speedParameter);
  return v;
}

const AnimatorState* Animator::PickVariant(const AnimatorState* base) const {
  AnimatorController* c = controllerRef_.Get();
  if (!base || !c) return base;
  // The first match in list order whose state exists wins. An unset parameter without a default
  // reads as false, so it matches a variant asking for false.
  for (const StateVariant& v : base->variants)
    if (GetBool(v.parameter) == v.value)
      if (const AnimatorState* s = c->FindState(v.state)) return s;
  return base;
}

void Animator::Enter(const AnimatorState* state, float fade, float normalizedTime) {
  AnimationClip* clip = state->clip.empty() ? nullptr : AnimationLibrary::Current().Clip(state->clip);
  // The fade is measured in lengths of the state being left, or of the new one when none plays.
  float reference = playback_->active() ? CurrentLength() : (clip ? clip->length() : 0.0f);
  // Leaving a 2 s state with a fade of 0.25 takes 0.5 s.
  float fadeSeconds = fade * reference;
  // A negative `loop` takes the clip's own setting, 1 loops, and other values do not.
  bool loop = state->loop < 0 ? (clip && clip->loop()) : state->loop == 1;
  double start = clip && normalizedTime > 0 ? static_cast<double>(normalizedTime) * clip->length() : 0.0;
  playback_->Start(*this, clip, loop, start, fadeSeconds);
  currentName_ = state->name;
}

void Animator::Apply(const Request& request) {
  AnimatorController* c = controllerRef_.Get();
  const AnimatorState* base = c ? c->FindState(request.state) : nullptr;
  if (!base) {
    WarnMissing(request.state);
    return;
  }
  const AnimatorState* target = PickVariant(base);
  bool same = currentName_ == target->name && !currentName_.empty();
  baseName_ = base->name;
  // Compared after the variant is chosen, so asking for the base while its variant plays also
  // counts as the same state.
  if (same && !request.restart) return;
  // Lets code call CrossFade on every frame: the fade under way carries on instead of starting
  // over.
  if (same && request.fade > 0 && playback_->fading()) return;
  Enter(target, request.fade, request.normalizedTime);
}

void Animator::FollowVariants() {
  AnimatorController* c = controllerRef_.Get();
  const AnimatorState* base = c ? c->FindState(baseName_) : nullptr;
  if (!base || base->variants.empty()) return;
  const AnimatorState* target = PickVariant(base);
  if (target->name == currentName_) return;
  // Entering a variant uses its fade; going back to the base uses the fade of the one left.
  float fade = 0;
  // No early exit: when one variant gives way to another, both match and the later one in the list
  // sets the fade.
  for (const StateVariant& v : base->variants)
    if (v.state == target->name || v.state == currentName_) fade = v.fade;
  Enter(target, fade, 0);
}

void Animator::Advance(float dt) {
  // Must come first: it refreshes `controllerRef_`, which the helpers below read without loading.
  AnimatorController* c = controllerAsset();
  if (!c) return;
  if (pending_) {
    Request request = std::move(*pending_);
    pending_.reset();
    Apply(request);
  } else if (currentName_.empty()) {
    if (const AnimatorState* def = c->FindState(c->defaultState())) {
      baseName_ = def->name;
      Enter(PickVariant(def), 0, 0);
    }
  } else {
    FollowVariants();
  }
  // Looked up afresh because the branches above may have changed the state; a state just entered
  // already moves by `dt` in this step.
  const AnimatorState* state = c->FindState(currentName_);
  if (!state) return;
  playback_->Step(*this, dt, StateSpeed(*state));
}

void Animator::OnEnable() {
  // Like a freshly made animator, an enabled one starts from its default state unless a
  // request is waiting.
  playback_->Stop();
  currentName_.clear();
  baseName_.clear();
  // Keeps the animator from being added to the system's list twice.
  if (!registered_) {
    Engine::Current()->System<AnimationSystem>().animators().Add(this);
    registered_ = true;
  }
}

void Animator::OnDisable() {
  if (!registered_) return;
  registered_ = false;
  // The engine or the system may be gone by now, for example at shutdown, so neither is assumed.
  if (Engine* e = Engine::Current())
    if (auto* s = e->FindSystem<AnimationSystem>()) s->animators().Remove(this);
}

}  // namespace engine
