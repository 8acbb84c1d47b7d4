/*
 * Plays clips by name on an object, one at a time and without fades, by driving a single
 * ClipPlayback. Play resolves the name against the component's own clip list and the library, then
 * starts playback; Advance moves it on by the frame time. The component is registered with
 * AnimationSystem while enabled. Problems with a name are logged once per component.
 */
#include "engine/ClipAnimation.h"

#include <algorithm>

#include "anim/AnimationSystem.h"
#include "anim/ClipPlayback.h"
#include "engine/AnimationLibrary.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace engine {

ClipAnimation::ClipAnimation() : playback_(std::make_unique<ClipPlayback>()) {}
ClipAnimation::~ClipAnimation() = default;

bool ClipAnimation::WarnOnce(std::string_view name, const char* what) {
  // The name alone is the key, whatever the message, so a Play repeated every frame logs a single
  // line.
  if (std::find(warned_.begin(), warned_.end(), name) != warned_.end()) return false;
  warned_.emplace_back(name);
  if (name.empty()) Log::Warning("ANIM: {} ({}): {}", gameObject()->name(), typeName(), what);
  else Log::Warning("ANIM: {} ({}): {} '{}'", gameObject()->name(), typeName(), what, name);
  return true;
}

AnimationClip* ClipAnimation::Resolve(std::string_view name) {
  // Only the default clip and those in clips can be played, even if the library knows others.
  bool listed = name == clip || std::find(clips.begin(), clips.end(), name) != clips.end();
  if (!listed) {
    WarnOnce(name, "no clip named");
    return nullptr;
  }
  AnimationClip* c = Engine::Current() ? AnimationLibrary::Current().Clip(name) : nullptr;
  if (!c) WarnOnce(name, "cannot load clip");
  return c;
}

bool ClipAnimation::Play() {
  if (clip.empty()) {
    WarnOnce("", "no default clip to play");
    return false;
  }
  return Play(clip);
}

bool ClipAnimation::Play(std::string_view name) {
  AnimationClip* c = Resolve(name);
  // Returning before Start leaves whatever was playing untouched.
  if (!c) return false;
  playback_->Start(*this, c, c->loop(), 0, 0);
  playingName_ = std::string(name);
  return true;
}

// playingName_ keeps its old value, which does no harm because IsPlaying tests isPlaying first.
void ClipAnimation::Stop() { playback_->Stop(); }

bool ClipAnimation::isPlaying() const { return playback_->active() && !playback_->ended(); }
bool ClipAnimation::IsPlaying(std::string_view name) const { return isPlaying() && playingName_ == name; }
// Not wrapped for loops: a looping 2 second clip reads 5 after 5 seconds, not 1.
float ClipAnimation::time() const { return static_cast<float>(playback_->time()); }

void ClipAnimation::Advance(float dt) { playback_->Step(*this, dt, 1.0f); }

void ClipAnimation::PreloadAssets() {
  if (!Engine::Current()) return;
  AnimationLibrary& library = AnimationLibrary::Current();
  // The results are ignored here; a clip that cannot be loaded is reported when it is played.
  library.Clip(clip);
  for (const std::string& name : clips) library.Clip(name);
}

void ClipAnimation::OnEnable() {
  if (!registered_) {
    Engine::Current()->System<AnimationSystem>().clips().Add(this);
    registered_ = true;
  }
  // Runs on each enable, so disabling and enabling the component restarts the default clip from 0.
  if (playAutomatically && !clip.empty()) Play();
}

void ClipAnimation::OnDisable() {
  if (!registered_) return;
  // Playback is not stopped, so without playAutomatically the clip and its time are still there
  // after the next enable.
  registered_ = false;
  if (Engine* e = Engine::Current())
    if (auto* s = e->FindSystem<AnimationSystem>()) s->clips().Remove(this);
}

}  // namespace engine
