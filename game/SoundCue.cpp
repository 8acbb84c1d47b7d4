/*
 * Gets the named clip from the sound manager, then plays it on the effect channel.
 */
#include "game/SoundCue.h"

#include "framework/Managers.h"
#include "framework/SoundManager.h"

void SoundCue::PlaySound(const std::string& clipName) {
  SoundManager& sound = Managers::Sound();
  sound.Play(sound.GetOrAddAudioClip(clipName, Define::Sound::Effect), Define::Sound::Effect, 1);
}
