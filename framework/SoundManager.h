#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <unordered_map>

#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/Ref.h"
#include "framework/Define.h"

/// One audio source per channel under the persistent "@Sound": music replaces what plays and
/// loops, effects layer over each other. Effect clips are cached by name, misses included.
class SoundManager {
 public:
  /// When false nothing is played; clips are still looked up.
  bool isSoundOn = true;

  /// The player's sound switch in the preferences store: 1 (the default) is on.
  static constexpr const char* kSoundSettingKey = "IsOnSound";

  /// Creates "@Sound" with one child and audio source per channel and takes the player's
  /// sound switch from the preferences store.
  void Init();
  /// Stops every channel, removes its clip and forgets the cached clips.
  void Clear();
  void SoundOnOff(bool onOffValue) { isSoundOn = onOffValue; }
  /// The player's switch: stored, applied, and when off what plays now stops too; switched
  /// on again, the music the scene asked for starts again.
  void SetSoundSetting(bool on);
  /// Plays `path` on the music channel and remembers it as the scene's music, so switching
  /// sound back on resumes it (until Clear).
  void PlayMusic(const std::string& path);

  /// The clip named `path` for channel `type`, or null (with a warning).
  engine::AudioClip* GetOrAddAudioClip(const std::string& path, Define::Sound type = Define::Sound::Effect);
  void Play(const std::string& path, Define::Sound type = Define::Sound::Effect, float pitch = 1.0f);
  void Play(engine::AudioClip* audioClip, Define::Sound type = Define::Sound::Effect, float pitch = 1.0f);

 private:
  static constexpr std::size_t kChannels = static_cast<std::size_t>(Define::Sound::MaxCount);

  engine::AudioSource& Source(Define::Sound type) const { return *_audioSources[static_cast<std::size_t>(type)]; }

  std::array<engine::Ref<engine::AudioSource>, kChannels> _audioSources;
  std::unordered_map<std::string, engine::Ref<engine::AudioClip>> _audioClips;
  std::string _music;  // what PlayMusic last asked for; empty after Clear
};
