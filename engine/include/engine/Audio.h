#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Ref.h"

namespace engine {

class AudioClip;
class AudioDevice;
class AudioSource;

/// One sounding voice: a source's own clip or one of its one-shots.
struct VoiceInfo {
  Ref<AudioSource> source;
  std::string clip;   // the clip's name
  bool oneShot = false;
  double time = 0;    // seconds into the clip
  bool audible = false;  // the device gave it a channel
};

/// The audio system: clips by path, every source's playback state, and the device.
/// Playback state is kept here in game time, so the null device (headless runs, tests,
/// machines without sound) plays exactly as a real one does, only silently.
class Audio : public EngineSystem {
 public:
  Audio();
  ~Audio() override;

  /// Opens the sound device (null = the default one). When none opens, one "AUDIO: "
  /// info line says so and everything goes on silently on the null device.
  bool OpenDevice(const char* deviceName = nullptr);
  /// The device that makes no sound; every source keeps its state all the same.
  void UseNullDevice();
  bool hasDevice() const;
  std::string deviceName() const;

  /// Relative clip paths are read from here: the folder set, else the asset database's data
  /// folder (the one `--data` or the installed data/ gives).
  void SetDataDirectory(std::string dir) { dataDir_ = std::move(dir); }
  std::string dataDirectory() const;
  /// A clip for a sound file, read once per path and kept by the audio system;
  /// null when the file cannot be read (one error line per path, ever).
  AudioClip* LoadClip(const std::string& path);
  /// Reads the clip's file unless that was done for its path already; false when it
  /// cannot be read (reported once per path).
  bool Prepare(AudioClip& clip);

  /// Holds every sound where it is while the game is paused (time away is no game time),
  /// and lets them go on.
  void SetPaused(bool paused);
  bool paused() const { return paused_; }

  /// The listener's volume over every source, 0..1.
  float volume() const { return volume_; }
  void SetVolume(float volume);

  /// The voices sounding now, oldest first.
  std::vector<VoiceInfo> voices() const;

  void OnFrameEnd() override;

 private:
  friend class AudioSource;
  struct ClipData;
  struct Clips;
  struct Voice;
  std::shared_ptr<ClipData> Load(AudioClip& clip);
  void Decode(ClipData& data, const std::string& clipName);
  void Play(AudioSource& source);
  void PlayOneShot(AudioSource& source, AudioClip& clip, float volumeScale);
  void Stop(AudioSource& source, bool oneShotsToo);
  void Refresh(const AudioSource& source);
  bool IsPlaying(const AudioSource& source) const;
  double TimeOf(const AudioSource& source) const;
  void Start(AudioSource& source, AudioClip& clip, bool oneShot, float volumeScale);
  void StopVoice(std::size_t index);
  void UpdateListener();
  void SwitchDevice(std::unique_ptr<AudioDevice> device);

  std::unique_ptr<AudioDevice> device_;
  std::unique_ptr<Clips> clips_;
  std::vector<Voice> voices_;
  std::string dataDir_;
  float volume_ = 1;
  bool paused_ = false;
  bool outOfVoicesReported_ = false;
};

}  // namespace engine
