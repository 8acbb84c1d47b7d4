#include "audio/OpenAlDevice.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>

namespace engine {

namespace {
// Far below OpenAL Soft's limit; a casual game never layers more than a few dozen sounds.
constexpr std::size_t kMaxSources = 64;
// OpenAL rejects a pitch of 0; this is as good as still.
constexpr float kMinPitch = 1.0f / 1024.0f;

// Opening probes each backend; on a machine without a sound card ALSA and OpenAL print a
// screenful of errors to stderr, while our own info line already says that sound is off. ALSA
// is loaded by OpenAL at run time, so its error hook is reached the same way. The hook is put
// back once the device is open, so later ALSA trouble still shows.
class QuietProbe {
 public:
  QuietProbe() {
    setenv("ALSOFT_LOGLEVEL", "0", 0);  // a value the user set wins
    alsa_ = dlopen("libasound.so.2", RTLD_LAZY);
    if (alsa_) setHandler_ = reinterpret_cast<SetHandler>(dlsym(alsa_, "snd_lib_error_set_handler"));
    if (setHandler_) setHandler_(&Discard);
  }
  ~QuietProbe() {
    if (setHandler_) setHandler_(nullptr);
    if (alsa_) dlclose(alsa_);
  }
  QuietProbe(const QuietProbe&) = delete;
  QuietProbe& operator=(const QuietProbe&) = delete;

 private:
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  static void Discard(const char*, int, const char*, int, const char*, ...) {}

  void* alsa_ = nullptr;
  SetHandler setHandler_ = nullptr;
};
}  // namespace

std::unique_ptr<OpenAlDevice> OpenAlDevice::Open(const char* deviceName, std::string& error) {
  std::unique_ptr<OpenAlDevice> d(new OpenAlDevice());
  {
    QuietProbe quiet;
    d->device_ = alcOpenDevice(deviceName);
  }
  if (!d->device_) {
    error = deviceName ? std::string("cannot open the sound device '") + deviceName + "'"
                       : "no sound device opens";
    return nullptr;
  }
  d->context_ = alcCreateContext(d->device_, nullptr);
  if (!d->context_ || alcMakeContextCurrent(d->context_) != ALC_TRUE) {
    error = "the sound device gives no context";
    return nullptr;
  }
  const ALCchar* name = nullptr;
  if (alcIsExtensionPresent(d->device_, "ALC_ENUMERATE_ALL_EXT"))
    name = alcGetString(d->device_, ALC_ALL_DEVICES_SPECIFIER);
  if (!name) name = alcGetString(d->device_, ALC_DEVICE_SPECIFIER);
  d->name_ = name ? name : "OpenAL";
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  return d;
}

OpenAlDevice::~OpenAlDevice() {
  if (context_) {
    MakeCurrent();
    for (uint32_t s : sources_) {
      ALuint id = s;
      alSourceStop(id);
      alDeleteSources(1, &id);
    }
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
  }
  if (device_) alcCloseDevice(device_);
}

void OpenAlDevice::MakeCurrent() {
  // Two engines may each own a device; AL calls go to the current context.
  if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
}

uint32_t OpenAlDevice::CreateBuffer(const SoundFormat& format, const std::vector<int16_t>& samples) {
  MakeCurrent();
  alGetError();
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  if (alGetError() != AL_NO_ERROR) return 0;
  ALenum alFormat = format.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
  alBufferData(buffer, alFormat, samples.data(), static_cast<ALsizei>(samples.size() * sizeof(int16_t)),
               format.frequency);
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &buffer);
    return 0;
  }
  return buffer;
}

void OpenAlDevice::DeleteBuffer(uint32_t buffer) {
  if (!buffer) return;
  MakeCurrent();
  ALuint id = buffer;
  alDeleteBuffers(1, &id);
}

void OpenAlDevice::Apply(uint32_t source, const VoiceSettings& s) {
  alSourcef(source, AL_GAIN, std::max(0.0f, s.gain));
  alSourcef(source, AL_PITCH, std::max(kMinPitch, s.pitch));
  alSourcei(source, AL_LOOPING, s.loop ? AL_TRUE : AL_FALSE);
  alSourcei(source, AL_SOURCE_RELATIVE, s.spatial ? AL_FALSE : AL_TRUE);
  Vec3 p = s.spatial ? s.position : Vec3(0, 0, 0);
  alSource3f(source, AL_POSITION, p.x, p.y, -p.z);
}

uint32_t OpenAlDevice::StartVoice(uint32_t buffer, const VoiceSettings& settings, float offset) {
  if (!buffer) return 0;
  MakeCurrent();
  alGetError();
  if (freeSources_.empty()) {
    if (sources_.size() >= kMaxSources) return 0;
    ALuint id = 0;
    alGenSources(1, &id);
    if (alGetError() != AL_NO_ERROR || id == 0) return 0;
    alSourcef(id, AL_REFERENCE_DISTANCE, 1.0f);
    alSourcef(id, AL_MAX_DISTANCE, 500.0f);
    sources_.push_back(id);
    freeSources_.push_back(id);
  }
  uint32_t source = freeSources_.back();
  freeSources_.pop_back();
  alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
  Apply(source, settings);
  if (offset > 0) alSourcef(source, AL_SEC_OFFSET, offset);
  alSourcePlay(source);
  if (alGetError() != AL_NO_ERROR) {
    alSourcei(source, AL_BUFFER, 0);
    freeSources_.push_back(source);
    return 0;
  }
  return source;
}

void OpenAlDevice::UpdateVoice(uint32_t voice, const VoiceSettings& settings) {
  if (!voice) return;
  MakeCurrent();
  Apply(voice, settings);
}

void OpenAlDevice::StopVoice(uint32_t voice) {
  if (!voice) return;
  MakeCurrent();
  alSourceStop(voice);
  alSourcei(voice, AL_BUFFER, 0);
  if (std::find(freeSources_.begin(), freeSources_.end(), voice) == freeSources_.end())
    freeSources_.push_back(voice);
}

void OpenAlDevice::SetListener(const Vec3& position, const Vec3& forward, const Vec3& up, float gain) {
  MakeCurrent();
  // The engine's frame is left-handed (+z forward), OpenAL's right-handed: every z is mirrored.
  alListener3f(AL_POSITION, position.x, position.y, -position.z);
  ALfloat orientation[6] = {forward.x, forward.y, -forward.z, up.x, up.y, -up.z};
  alListenerfv(AL_ORIENTATION, orientation);
  alListenerf(AL_GAIN, std::max(0.0f, gain));
}

}  // namespace engine

namespace engine {

void OpenAlDevice::SetPaused(bool paused) {
  MakeCurrent();
  if (paused) {
    pausedSources_.clear();
    for (uint32_t s : sources_) {
      ALint state = 0;
      alGetSourcei(s, AL_SOURCE_STATE, &state);
      if (state != AL_PLAYING) continue;
      alSourcePause(s);
      pausedSources_.push_back(s);
    }
  } else {
    for (uint32_t s : pausedSources_) alSourcePlay(s);
    pausedSources_.clear();
  }
}

}  // namespace engine
