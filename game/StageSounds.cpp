/*
 * Starts the scene's music and plays a crash for each broken event; an empty clip name switches
 * either one off.
 */
#include "game/StageSounds.h"

#include "framework/Managers.h"
#include "framework/SoundManager.h"
#include "game/GameManager.h"

void StageSounds::Start() {
  if (!music.empty()) Managers::Sound().PlayMusic(music);
  GameManager& game = Managers::Game();
  // Removing first keeps a single subscription if Start runs again, so one break sounds one crash.
  game.brokenEvent.Remove(this, &StageSounds::OnBroken);
  game.brokenEvent.Add(this, &StageSounds::OnBroken);
}

void StageSounds::OnBroken(float) {
  if (breakSound.empty()) return;
  SoundManager& sound = Managers::Sound();
  sound.Play(sound.GetOrAddAudioClip(breakSound, Define::Sound::Effect), Define::Sound::Effect, 1);
}
