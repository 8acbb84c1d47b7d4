/*
 * Plays music and effects through the audio sources that Init creates, so Init has to run before
 * the other calls. A name is first resolved to a clip by GetOrAddAudioClip, then the clip overload
 * of Play picks the channel and applies the sound switch. The name of the current music is kept
 * apart from the clip, which lets SetSoundSetting start it again.
 */
#include "framework/SoundManager.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "framework/GamePreferences.h"
#include "framework/Managers.h"
#include "framework/ResourceManager.h"

void SoundManager::Init() {
  engine::GameObject* root = engine::CreateObject("@Sound");
  root->SetPersistent(true);

  // The channel objects are named after the channels; the last name is the count, not a channel.
  const std::vector<std::string>& names = engine::EnumNames<Define::Sound>();
  for (std::size_t i = 0; i + 1 < names.size() && i < kChannels; ++i) {
    engine::GameObject* go = engine::CreateObject(names[i]);
    // The index doubles as the Define::Sound value that Source looks up, so the names must come in
    // the order of their values, from 0 without gaps.
    _audioSources[i] = go->AddComponent<engine::AudioSource>();
    go->transform()->SetParent(root->transform());
  }
  _audioSources[static_cast<std::size_t>(Define::Sound::Bgm)]->SetLoop(true);
  isSoundOn = GamePreferences::Current().GetInt(kSoundSettingKey, 1) == 1;
}

void SoundManager::SetSoundSetting(bool on) {
  GamePreferences::Current().SetInt(kSoundSettingKey, on ? 1 : 0);
  // The switch has to change before the Play below, which returns early while isSoundOn is false.
  SoundOnOff(on);
  if (on) {
    if (!_music.empty() && !Source(Define::Sound::Bgm).isPlaying()) Play(_music, Define::Sound::Bgm, 1);
    return;
  }
  for (engine::Ref<engine::AudioSource>& source : _audioSources)
    if (source) source->Stop();
}

void SoundManager::Clear() {
  for (engine::Ref<engine::AudioSource>& source : _audioSources) {
    source->SetClip(nullptr);
    source->Stop();
  }
  _audioClips.clear();
  // Without this, switching sound on after a Clear would start the previous scene's music.
  _music.clear();
}

void SoundManager::PlayMusic(const std::string& path) {
  // Stored even while sound is off and Play does nothing, so that switching it on later can start
  // this music.
  _music = path;
  Play(path, Define::Sound::Bgm, 1);
}

engine::AudioClip* SoundManager::GetOrAddAudioClip(const std::string& path, Define::Sound type) {
  engine::AudioClip* audioClip = nullptr;
  // Music skips _audioClips and relies on the resource manager's own cache by name.
  if (type == Define::Sound::Bgm) {
    audioClip = Managers::Resource().Load<engine::AudioClip>(path);
  } else if (auto it = _audioClips.find(path); it != _audioClips.end()) {
    audioClip = it->second.Get();
  } else {
    audioClip = Managers::Resource().Load<engine::AudioClip>(path);
    // A null is stored too: a missing effect is searched once, though the warning below repeats on
    // each request.
    _audioClips.emplace(path, audioClip);
  }
  if (!audioClip) engine::Log::Warning("AudioClip Missing ! {}", path);
  return audioClip;
}

void SoundManager::Play(const std::string& path, Define::Sound type, float pitch) {
  Play(GetOrAddAudioClip(path, type), type, pitch);
}

void SoundManager::Play(engine::AudioClip* audioClip, Define::Sound type, float pitch) {
  if (!audioClip || !isSoundOn) return;
  if (type != Define::Sound::Bgm) {
    engine::AudioSource& effect = Source(Define::Sound::Effect);
    effect.SetPitch(pitch);
    effect.PlayOneShot(audioClip);
    return;
  }
  engine::AudioSource& bgm = Source(Define::Sound::Bgm);
  if (bgm.isPlaying()) bgm.Stop();
  bgm.SetPitch(pitch);
  bgm.SetClip(audioClip);
  bgm.Play();
}
