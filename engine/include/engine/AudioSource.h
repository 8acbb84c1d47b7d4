#pragma once
#include "engine/AudioClip.h"
#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {

/// Plays a clip on its object; one-shots layer further clips over it. Its sounds stop
/// when it is disabled or its object deactivated or destroyed.
class AudioSource : public Component {
 public:
  Ref<AudioClip> clip() const { return clip_; }
  /// A different clip stops the source's own sound; its one-shots go on.
  void SetClip(Ref<AudioClip> clip);
  bool loop() const { return loop_; }
  void SetLoop(bool loop);
  /// Playback speed and pitch together, 0..3.
  float pitch() const { return pitch_; }
  void SetPitch(float pitch);
  /// 0..1; one-shots are scaled by it too.
  float volume() const { return volume_; }
  void SetVolume(float volume);
  bool mute() const { return mute_; }
  void SetMute(bool mute);
  /// Play the clip each time the source becomes enabled and active.
  bool playOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool on) { playOnAwake_ = on; }
  /// Heard from its position in the world; otherwise the same everywhere.
  bool spatial() const { return spatial_; }
  void SetSpatial(bool spatial);

  /// Plays the clip from its start, restarting it if it plays.
  void Play();
  /// Stops the clip and every one-shot.
  void Stop();
  /// Plays the clip once over whatever the source plays; volumeScale multiplies volume.
  void PlayOneShot(Ref<AudioClip> clip, float volumeScale = 1.0f);
  /// True while the clip or any one-shot sounds.
  bool isPlaying() const;
  /// Seconds into the clip (not the one-shots); 0 when it does not play.
  float time() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  Ref<AudioClip> clip_;
  float pitch_ = 1;
  float volume_ = 1;
  bool loop_ = false;
  bool mute_ = false;
  bool playOnAwake_ = true;
  bool spatial_ = false;
};

}  // namespace engine
