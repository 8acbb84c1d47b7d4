/*
 * Reads sound files through libsndfile, either the format alone or the whole file as 16-bit
 * samples. Both readers go through Open, which rejects unusable files before a sample is decoded,
 * and both report failure as false plus a reason.
 */
#include "audio/SoundFile.h"

#include <sndfile.h>

namespace engine {

namespace {
struct SoundFileHandle {
  SNDFILE* file = nullptr;
  // Closes the file on whichever path the reader returns, including when Open rejects it after
  // opening.
  ~SoundFileHandle() {
    if (file) sf_close(file);
  }
};

bool Open(const std::string& path, SoundFileHandle& h, SoundFormat& format, std::string& error) {
  SF_INFO info{};
  h.file = sf_open(path.c_str(), SFM_READ, &info);
  if (!h.file) {
    // There is no handle after a failed open, so the reason is asked for with null.
    error = sf_strerror(nullptr);
    return false;
  }
  if (info.channels < 1 || info.channels > 2) {
    error = "it has " + std::to_string(info.channels) + " channels; only mono and stereo are supported";
    return false;
  }
  if (info.samplerate <= 0) {
    error = "it has no sample rate";
    return false;
  }
  format = {static_cast<long long>(info.frames), info.channels, info.samplerate};
  return true;
}
}  // namespace

bool ReadSoundFormat(const std::string& path, SoundFormat& format, std::string& error) {
  SoundFileHandle h;
  return Open(path, h, format, error);
}

bool ReadSoundSamples(const std::string& path, SoundFormat& format, std::vector<int16_t>& samples,
                      std::string& error) {
  SoundFileHandle h;
  if (!Open(path, h, format, error)) return false;
  // Float files would otherwise clip instead of being scaled to the 16-bit range.
  sf_command(h.file, SFC_SET_SCALE_FLOAT_INT_READ, nullptr, SF_TRUE);
  // Frames count per channel: 1000 stereo frames need 2000 values.
  samples.resize(static_cast<std::size_t>(format.frames) * format.channels);
  sf_count_t read = sf_readf_short(h.file, samples.data(), format.frames);
  if (read < 0) {
    error = sf_strerror(h.file);
    return false;
  }
  // A truncated file plays what it has.
  format.frames = read;
  // If 800 of those 1000 frames arrive, this trims the zero-filled tail to 1600 values.
  samples.resize(static_cast<std::size_t>(read) * format.channels);
  return true;
}

}  // namespace engine
