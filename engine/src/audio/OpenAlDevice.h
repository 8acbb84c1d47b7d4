#pragma once
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioDevice.h"

#include <AL/alc.h>

namespace engine {

/// Sound through OpenAL Soft: one AL source per sounding voice, one AL buffer per file.
class OpenAlDevice : public AudioDevice {
 public:
  /// Opens the named device (null = the default one); null with a reason when none opens.
  static std::unique_ptr<OpenAlDevice> Open(const char* deviceName, std::string& error);
  ~OpenAlDevice() override;

  std::string name() const override { return name_; }
  bool wantsSamples() const override { return true; }
  uint32_t CreateBuffer(const SoundFormat& format, const std::vector<int16_t>& samples) override;
  void DeleteBuffer(uint32_t buffer) override;
  uint32_t StartVoice(uint32_t buffer, const VoiceSettings& settings, float offset) override;
  void UpdateVoice(uint32_t voice, const VoiceSettings& settings) override;
  void StopVoice(uint32_t voice) override;
  void SetListener(const Vec3& position, const Vec3& forward, const Vec3& up, float gain) override;
  void SetPaused(bool paused) override;

 private:
  OpenAlDevice() = default;
  void MakeCurrent();
  void Apply(uint32_t source, const VoiceSettings& settings);

  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
  std::string name_;
  std::vector<uint32_t> sources_;      // every AL source made so far
  std::vector<uint32_t> freeSources_;  // those not sounding
  std::vector<uint32_t> pausedSources_;  // those to play on when the pause ends
};

}  // namespace engine
