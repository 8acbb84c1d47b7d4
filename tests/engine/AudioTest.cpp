#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "EngineFixture.h"
#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/AudioClip.h"
#include "engine/AudioSource.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Sound files are written per test run: nothing binary is kept in the repository.
class AudioTest : public enginetest::EngineFixture {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("smashroom-audio-" + std::to_string(getpid()));
    fs::create_directories(dir);
    audio().SetDataDirectory(dir.string());
  }
  void TearDown() override { fs::remove_all(dir); }

  Audio& audio() { return eng.System<Audio>(); }

  // A sine tone of the given length; returns its absolute path.
  std::string WriteSound(const std::string& name, double seconds, int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16,
                         int channels = 1, int rate = 22050) {
    std::string path = (dir / name).string();
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    EXPECT_NE(f, nullptr) << sf_strerror(nullptr);
    if (!f) return path;
    auto frames = static_cast<sf_count_t>(std::lround(seconds * rate));
    std::vector<float> samples(static_cast<std::size_t>(frames * channels));
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = 0.5f * std::sin(static_cast<float>(i) * 0.1f);
    sf_writef_float(f, samples.data(), frames);
    sf_close(f);
    return path;
  }

  AudioSource* MakeSource(const std::string& name, AudioClip* clip = nullptr) {
    auto* s = CreateObject(name)->AddComponent<AudioSource>();
    s->SetClip(clip);
    return s;
  }

  int VoicesOf(const AudioSource* s, bool oneShot) {
    int n = 0;
    for (const VoiceInfo& v : audio().voices()) n += v.source == s && v.oneShot == oneShot;
    return n;
  }

  fs::path dir;
};

TEST_F(AudioTest, ClipsKnowTheirFormatAndAreReadOncePerPath) {
  struct Case {
    const char* file;
    int format, channels, rate;
    double seconds;
  };
  const Case cases[] = {
      {"mono16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, 0.5},
      {"stereofloat.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 44100, 0.25},
      {"music.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 44100, 1.0},
  };
  for (const Case& c : cases) {
    WriteSound(c.file, c.seconds, c.format, c.channels, c.rate);
    AudioClip* clip = audio().LoadClip(c.file);  // relative: under the data directory
    ASSERT_NE(clip, nullptr) << c.file;
    EXPECT_EQ(clip->name(), fs::path(c.file).stem().string());
    EXPECT_NEAR(clip->length(), c.seconds, 1e-3) << c.file;
    EXPECT_EQ(clip->channels(), c.channels) << c.file;
    EXPECT_EQ(clip->frequency(), c.rate) << c.file;
    EXPECT_EQ(audio().LoadClip(c.file), clip) << c.file;
  }
  EXPECT_EQ(log.Count("AUDIO: "), 0);
}

TEST_F(AudioTest, AMissingFileIsReportedOnceAndPlaysNothing) {
  AudioClip asset("Sound_Gone", "sounds/gone.wav");
  AudioSource* a = MakeSource("a", &asset);
  AudioSource* b = MakeSource("b", &asset);
  Frames(1);
  for (int i = 0; i < 3; ++i) {
    a->Play();
    b->PlayOneShot(&asset);
    Frames(1);
  }
  EXPECT_EQ(audio().LoadClip("sounds/gone.wav"), nullptr);
  EXPECT_EQ(log.Count("gone.wav"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_EQ(asset.loadState(), AudioClip::LoadState::Failed);
  EXPECT_FALSE(a->isPlaying());
  EXPECT_FALSE(b->isPlaying());
  EXPECT_TRUE(audio().voices().empty());
}

// An installed game or --data moves the whole data folder; its clips must move with it.
TEST_F(AudioTest, WithoutAFolderOfItsOwnClipsComeFromTheGamesDataFolder) {
  fs::create_directories(dir / "sounds");
  WriteSound("sounds/tap.wav", 0.1);
  audio().SetDataDirectory("");
  Assets::SetRoot(dir.string());
  EXPECT_EQ(audio().dataDirectory(), dir.string());
  EXPECT_NE(audio().LoadClip("sounds/tap.wav"), nullptr);
  EXPECT_EQ(log.Count("AUDIO: "), 0);
}

TEST_F(AudioTest, OneShotsLayerOverTheClipAndOverEachOther) {
  AudioClip* music = audio().LoadClip(WriteSound("music.wav", 1.0));
  AudioClip* hit = audio().LoadClip(WriteSound("hit.wav", 0.1));
  AudioSource* s = MakeSource("@Sound", music);
  s->SetLoop(true);
  s->Play();
  Frames(10);
  s->PlayOneShot(hit);
  s->PlayOneShot(hit, 0.5f);
  EXPECT_EQ(VoicesOf(s, false), 1);
  EXPECT_EQ(VoicesOf(s, true), 2);
  Frames(5);
  EXPECT_EQ(VoicesOf(s, true), 2);
  EXPECT_NEAR(s->time(), 15 / 60.0, 1e-4);  // the music went on under the one-shots
  Frames(1);  // 0.1 s after they began, both are over
  EXPECT_EQ(VoicesOf(s, true), 0);
  EXPECT_TRUE(s->isPlaying());

  // A one-shot alone keeps the source playing; Stop ends everything.
  s->Stop();
  s->PlayOneShot(hit);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(s->time(), 0.0f);
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(audio().voices().empty());
}

TEST_F(AudioTest, MusicRestartsWithANewClip) {
  AudioClip* first = audio().LoadClip(WriteSound("first.wav", 0.4));
  AudioClip* second = audio().LoadClip(WriteSound("second.wav", 2.0));
  AudioClip* hit = audio().LoadClip(WriteSound("hit.wav", 0.5));
  AudioSource* bgm = MakeSource("bgm", first);
  bgm->SetLoop(true);
  bgm->Play();
  Frames(30);  // 0.5 s into a 0.4 s loop
  EXPECT_NEAR(bgm->time(), 0.1, 1e-4);
  bgm->PlayOneShot(hit);

  bgm->SetClip(second);  // the old music stops at once, the one-shot goes on
  EXPECT_EQ(VoicesOf(bgm, false), 0);
  EXPECT_EQ(VoicesOf(bgm, true), 1);
  bgm->Play();
  ASSERT_EQ(VoicesOf(bgm, false), 1);
  EXPECT_EQ(bgm->time(), 0.0f);
  Frames(3);
  EXPECT_NEAR(bgm->time(), 3 / 60.0, 1e-4);
  bgm->Play();  // playing the same clip again starts it over
  EXPECT_EQ(bgm->time(), 0.0f);
  EXPECT_EQ(VoicesOf(bgm, false), 1);
  for (const VoiceInfo& v : audio().voices())
    if (!v.oneShot) {
      EXPECT_EQ(v.clip, "second");
    }
}

TEST_F(AudioTest, AClipPlaysForItsLengthInGameTimeScaledByPitch) {
  // 0.1 s of sound; frames in which the source still plays, counting the one it started in.
  struct Case {
    float pitch;
    int framesPlaying;
  };
  AudioClip* clip = audio().LoadClip(WriteSound("beep.wav", 0.1));
  for (Case c : {Case{1.0f, 6}, Case{2.0f, 3}, Case{0.5f, 12}}) {
    AudioSource* s = MakeSource("beep", clip);
    s->SetPitch(c.pitch);
    s->Play();
    int playing = 0;
    while (s->isPlaying() && playing < 100) {
      Frames(1);
      ++playing;
    }
    EXPECT_EQ(playing, c.framesPlaying) << "pitch " << c.pitch;
  }
}

TEST_F(AudioTest, DeactivationStopsAndPlayOnAwakeStartsAgain) {
  AudioClip* clip = audio().LoadClip(WriteSound("loop.wav", 1.0));
  GameObject* o = world().CreateDetached("radio");
  auto* s = o->AddComponent<AudioSource>();
  s->SetClip(clip);
  s->SetLoop(true);
  world().EnterScene(o);
  EXPECT_TRUE(s->isPlaying());  // playOnAwake is on by default
  Frames(5);
  s->PlayOneShot(clip);
  o->SetActive(false);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(audio().voices().empty());
  s->Play();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(log.Count("disabled or inactive"), 1);
  o->SetActive(true);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(s->time(), 0.0f);
  Destroy(o);
  Frames(1);
  EXPECT_TRUE(audio().voices().empty());
}

// The OpenAL path under the null backend: same state as the null device, and a
// device that does not open leaves the game running silently.
TEST_F(AudioTest, OpenAlDeviceKeepsTheSameSourceState) {
  setenv("ALSOFT_DRIVERS", "null", 0);  // before the first OpenAL call of the process
  AudioClip* music = audio().LoadClip(WriteSound("music.wav", 0.5, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2));
  AudioClip* hit = audio().LoadClip(WriteSound("hit.wav", 0.1));
  AudioSource* s = MakeSource("bgm", music);
  s->Play();
  Frames(4);
  ASSERT_TRUE(audio().OpenDevice());  // what plays carries over to the new device
  ASSERT_TRUE(audio().hasDevice());
  ASSERT_EQ(audio().voices().size(), 1u);
  EXPECT_TRUE(audio().voices()[0].audible);
  s->PlayOneShot(hit);
  s->PlayOneShot(hit);
  for (const VoiceInfo& v : audio().voices()) EXPECT_TRUE(v.audible) << v.clip;
  Frames(6);
  EXPECT_EQ(VoicesOf(s, true), 0);
  EXPECT_NEAR(s->time(), 10 / 60.0, 1e-4);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);

  log.Clear();
  EXPECT_FALSE(audio().OpenDevice("no such sound card"));
  EXPECT_EQ(log.Count("AUDIO: "), 1);
  EXPECT_FALSE(audio().hasDevice());
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 10 / 60.0, 1e-4);
  Frames(19);
  EXPECT_TRUE(s->isPlaying());
  Frames(1);
  EXPECT_FALSE(s->isPlaying());  // 0.5 s: over after 30 frames, as on any device
}

}  // namespace
