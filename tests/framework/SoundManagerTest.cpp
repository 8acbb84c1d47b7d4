/*
 * Sounds are requested through the manager, and the outcome is read from the engine: the voices
 * currently in the audio system, the state of the two channel sources under "@Sound", and the log.
 * Effects are expected as one-shot voices that overlap, music as a single looping voice that is
 * replaced. The later tests cover switching sound off and on and clearing, where what the manager
 * remembers decides whether music returns.
 */
#include "framework/SoundManager.h"

#include <gtest/gtest.h>

#include "engine/Audio.h"
#include "framework/Managers.h"
#include "tests/framework/HubFixture.h"

namespace {

class SoundManagerTest : public hubtest::HubFixture {
 protected:
  // Looks the channel up by path, so "Bgm" becomes "@Sound/Bgm"; a missing object gives null
  // instead of being dereferenced.
  engine::AudioSource* Channel(const char* name) {
    engine::GameObject* go = engine::FindObject(std::string("@Sound/") + name);
    return go ? go->GetComponent<engine::AudioSource>() : nullptr;
  }
  // A voice counts only if its source, clip and one-shot flag all match, so music played as an
  // effect, or on the wrong channel, is not mistaken for the expected voice.
  int Voices(const char* channel, const std::string& clip, bool oneShot) {
    int n = 0;
    for (const engine::VoiceInfo& v : eng.System<engine::Audio>().voices())
      n += v.source.Get() == Channel(channel) && v.clip == clip && v.oneShot == oneShot;
    return n;
  }
};

TEST_F(SoundManagerTest, InitMakesOneSourcePerChannelUnderAPersistentRoot) {
  // Asking for the manager must be enough to build the channels; nothing is played first.
  Managers::Sound();
  engine::GameObject* root = engine::FindObject("@Sound");
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(root->persistent());
  ASSERT_EQ(root->transform()->childCount(), 2);
  EXPECT_EQ(root->transform()->GetChild(0)->gameObject()->name(), "Bgm");
  EXPECT_EQ(root->transform()->GetChild(1)->gameObject()->name(), "Effect");
  ASSERT_NE(Channel("Bgm"), nullptr);
  ASSERT_NE(Channel("Effect"), nullptr);
  EXPECT_TRUE(Channel("Bgm")->loop());
  EXPECT_FALSE(Channel("Effect")->loop());
}

TEST_F(SoundManagerTest, EffectsLayerOverEachOtherAtTheirPitch) {
  AddClip("Sound_Hit_1");
  Managers::Sound().Play("Sound_Hit_1");
  Managers::Sound().Play("Sound_Hit_1", Define::Sound::Effect, 1.5f);
  // The second call must not cut off the first, hence two voices. Both share one source, whose
  // pitch is left at the last requested value, 1.5.
  EXPECT_EQ(Voices("Effect", "Sound_Hit_1", true), 2);
  EXPECT_FLOAT_EQ(Channel("Effect")->pitch(), 1.5f);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);  // only the resource manager's end of set-up
}

TEST_F(SoundManagerTest, MusicRestartsWithTheNewClip) {
  AddClip("Music_A");
  AddClip("Music_B");
  SoundManager& sound = Managers::Sound();
  sound.Play("Music_A", Define::Sound::Bgm);
  // Lets the first track run for a while, so the later count of 0 for it shows that a playing
  // track was replaced and not layered under the new one.
  Frames(3);
  sound.Play("Music_B", Define::Sound::Bgm, 0.8f);
  engine::AudioSource* bgm = Channel("Bgm");
  EXPECT_EQ(bgm->clip().Get()->name(), "Music_B");
  EXPECT_TRUE(bgm->isPlaying());
  EXPECT_TRUE(bgm->loop());
  EXPECT_FLOAT_EQ(bgm->pitch(), 0.8f);
  EXPECT_EQ(Voices("Bgm", "Music_A", false), 0);
  EXPECT_EQ(Voices("Bgm", "Music_B", false), 1);
}

TEST_F(SoundManagerTest, AMissingEffectIsLookedUpOnceAndWarnedEveryTime) {
  SoundManager& sound = Managers::Sound();
  EXPECT_EQ(sound.GetOrAddAudioClip("Sound_Nope"), nullptr);
  sound.Play("Sound_Nope");
  // Two requests were made, yet the storage is asked only once because the failed lookup is
  // remembered. The manager's own warning still appears for each request, giving 2.
  EXPECT_EQ(log.Count("Can't find Sound_Nope"), 1);
  EXPECT_EQ(log.Count("AudioClip Missing ! Sound_Nope"), 2);
  EXPECT_TRUE(eng.System<engine::Audio>().voices().empty());
}

TEST_F(SoundManagerTest, SoundOffPlaysNothingButStillLooksUp) {
  AddClip("Sound_Hit_1");
  SoundManager& sound = Managers::Sound();
  sound.SoundOnOff(false);
  sound.Play("Sound_Hit_1");
  sound.Play("Sound_Hit_1", Define::Sound::Bgm);
  sound.Play("Sound_Gone");
  EXPECT_TRUE(eng.System<engine::Audio>().voices().empty());
  // The lookup happens even while sound is off, so a misspelt clip name is reported whatever the
  // switch says.
  EXPECT_EQ(log.Count("AudioClip Missing ! Sound_Gone"), 1);
  sound.SoundOnOff(true);
  sound.Play("Sound_Hit_1");
  // Exactly 1: the request made while sound was off was dropped, not queued for later.
  EXPECT_EQ(Voices("Effect", "Sound_Hit_1", true), 1);
}

TEST_F(SoundManagerTest, ClearStopsAndEmptiesEveryChannel) {
  AddClip("Sound_Hit_1");
  AddClip("Music_A");
  SoundManager& sound = Managers::Sound();
  sound.Play("Music_A", Define::Sound::Bgm);
  sound.Play("Sound_Hit_1");
  sound.Clear();
  EXPECT_TRUE(eng.System<engine::Audio>().voices().empty());
  // The clip is removed as well as stopped, so the channel holds nothing that could be started
  // again.
  EXPECT_TRUE(Channel("Bgm")->clip().empty());
  EXPECT_FALSE(Channel("Bgm")->isPlaying());
  EXPECT_FALSE(Channel("Effect")->isPlaying());
}

// The player's switch silences the scene's music and brings it back; after a scene change's
// Clear there is no music to bring back until the next scene asks for its own.
TEST_F(SoundManagerTest, TheSoundSwitchStopsAndResumesTheScenesMusic) {
  AddClip("Music_A");
  SoundManager& sound = Managers::Sound();
  sound.PlayMusic("Music_A");
  ASSERT_TRUE(Channel("Bgm")->isPlaying());
  sound.SetSoundSetting(false);
  EXPECT_FALSE(Channel("Bgm")->isPlaying());
  sound.PlayMusic("Music_A");  // a scene starting while sound is off stays silent
  EXPECT_FALSE(Channel("Bgm")->isPlaying());
  sound.SetSoundSetting(true);
  EXPECT_TRUE(Channel("Bgm")->isPlaying());
  // The track was requested twice, once while silent, but resuming must give one voice and not
  // two.
  EXPECT_EQ(Voices("Bgm", "Music_A", false), 1);
  sound.Clear();
  // Off and on again after the clear: had the manager kept the old track, this would restart it.
  sound.SetSoundSetting(false);
  sound.SetSoundSetting(true);
  EXPECT_FALSE(Channel("Bgm")->isPlaying());
}

}  // namespace
