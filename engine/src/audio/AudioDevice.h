#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "audio/SoundFile.h"
#include "engine/Math.h"

namespace engine {

/// How a voice sounds; the audio system sends it on start and on every change.
struct VoiceSettings {
  float gain = 1;
  float pitch = 1;
  bool loop = false;
  bool spatial = false;  // at `position` in the world, else unattenuated and centred
  Vec3 position{0, 0, 0};
};

/// The backend under the audio system. The system keeps all playback state itself,
/// so a device only makes sound: the null device makes none and the game runs the same.
/// Handles are nonzero; 0 means "none".
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual std::string name() const = 0;
  /// False when decoded samples are of no use (the null device reads file headers only).
  virtual bool wantsSamples() const = 0;
  virtual uint32_t CreateBuffer(const SoundFormat& format, const std::vector<int16_t>& samples) = 0;
  virtual void DeleteBuffer(uint32_t buffer) = 0;
  /// Starts a voice `offset` seconds into the buffer; 0 when no voice is free.
  virtual uint32_t StartVoice(uint32_t buffer, const VoiceSettings& settings, float offset) = 0;
  virtual void UpdateVoice(uint32_t voice, const VoiceSettings& settings) = 0;
  virtual void StopVoice(uint32_t voice) = 0;
  virtual void SetListener(const Vec3& position, const Vec3& forward, const Vec3& up, float gain) = 0;
  /// Holds every voice where it is, or lets them go on.
  virtual void SetPaused(bool /*paused*/) {}
};

class NullAudioDevice : public AudioDevice {
 public:
  std::string name() const override { return "null"; }
  bool wantsSamples() const override { return false; }
  uint32_t CreateBuffer(const SoundFormat&, const std::vector<int16_t>&) override { return 0; }
  void DeleteBuffer(uint32_t) override {}
  uint32_t StartVoice(uint32_t, const VoiceSettings&, float) override { return 0; }
  void UpdateVoice(uint32_t, const VoiceSettings&) override {}
  void StopVoice(uint32_t) override {}
  void SetListener(const Vec3&, const Vec3&, const Vec3&, float) override {}
};

}  // namespace engine
