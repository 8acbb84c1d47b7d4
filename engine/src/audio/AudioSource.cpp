/*
 * Holds a source's settings and passes playback to the current engine's audio system. Setters
 * store the value first and then ask for a refresh, so the system reads the new one from the
 * source. Playing requires the source to be active and enabled, and disabling or destroying it
 * stops its sound.
 */
#include "engine/AudioSource.h"

#include <algorithm>

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace engine {

namespace {
// Settings changes and stops need no audio system when none was ever made.
Audio* ExistingAudio() {
  Engine* e = Engine::Current();
  return e ? e->FindSystem<Audio>() : nullptr;
}
// System returns a reference, so this is null only when no engine is current.
Audio* AudioForPlay() {
  Engine* e = Engine::Current();
  return e ? &e->System<Audio>() : nullptr;
}
}  // namespace

void AudioSource::SetClip(Ref<AudioClip> clip) {
  // Setting the same clip again leaves a running sound alone.
  if (clip == clip_) return;
  // Stops while clip_ is still the old clip; one-shots were started with a clip of their own and
  // are left out.
  if (Audio* a = ExistingAudio()) a->Stop(*this, /*oneShotsToo=*/false);
  clip_ = clip;
}

void AudioSource::SetLoop(bool loop) {
  loop_ = loop;
  if (Audio* a = ExistingAudio()) a->Refresh(*this);
}

void AudioSource::SetPitch(float pitch) {
  // A pitch of 4 is stored as 3 and -1 as 0.
  pitch_ = std::clamp(pitch, 0.0f, 3.0f);
  if (Audio* a = ExistingAudio()) a->Refresh(*this);
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  if (Audio* a = ExistingAudio()) a->Refresh(*this);
}

void AudioSource::SetMute(bool mute) {
  mute_ = mute;
  if (Audio* a = ExistingAudio()) a->Refresh(*this);
}

void AudioSource::SetSpatial(bool spatial) {
  spatial_ = spatial;
  if (Audio* a = ExistingAudio()) a->Refresh(*this);
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    Log::Warning("AUDIO: cannot play the source on '{}': it is disabled or inactive", gameObject()->name());
    return;
  }
  if (Audio* a = AudioForPlay()) a->Play(*this);
}

void AudioSource::Stop() {
  if (Audio* a = ExistingAudio()) a->Stop(*this, /*oneShotsToo=*/true);
}

void AudioSource::PlayOneShot(Ref<AudioClip> clip, float volumeScale) {
  AudioClip* c = clip.Get();
  if (!c) {
    Log::Warning("AUDIO: PlayOneShot on '{}' without a clip", gameObject()->name());
    return;
  }
  if (!isActiveAndEnabled()) {
    Log::Warning("AUDIO: cannot play the source on '{}': it is disabled or inactive", gameObject()->name());
    return;
  }
  if (Audio* a = AudioForPlay()) a->PlayOneShot(*this, *c, volumeScale);
}

bool AudioSource::isPlaying() const {
  Audio* a = ExistingAudio();
  return a && a->IsPlaying(*this);
}

float AudioSource::time() const {
  Audio* a = ExistingAudio();
  return a ? static_cast<float>(a->TimeOf(*this)) : 0.0f;
}

void AudioSource::OnEnable() {
  // This runs on enabling, so a source switched off and on again starts its clip anew.
  if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

}  // namespace engine
