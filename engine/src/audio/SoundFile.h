#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct SoundFormat {
  long long frames = 0;  // samples per channel
  int channels = 0;
  int frequency = 0;
};

/// Reads the format of a WAV, OGG or other libsndfile file; false with a reason.
bool ReadSoundFormat(const std::string& path, SoundFormat& format, std::string& error);
/// Decodes the whole file to interleaved 16-bit samples (mono or stereo only).
bool ReadSoundSamples(const std::string& path, SoundFormat& format, std::vector<int16_t>& samples,
                      std::string& error);

}  // namespace engine
