/*
 * Plays sounds as a list of voices whose progress is kept in game time, apart from the device that
 * makes them audible. Starting a sound loads its file's format once per path, decodes samples if
 * the device wants them and adds a voice; OnFrameEnd then advances the voices, loops or removes
 * them and moves the listener. A voice with handle 0 is silent but still runs its full length, so
 * game logic sees the same timing with the null device. Devices can be swapped mid-play, because
 * voices and clip data outlive the device handles they hold.
 */
#include "engine/Audio.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <unordered_map>

#include "audio/AudioDevice.h"
#include "audio/OpenAlDevice.h"
#include "engine/Assets.h"
#include "engine/AudioClip.h"
#include "engine/AudioListener.h"
#include "engine/AudioSource.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace engine {

// What one sound file gave; shared by every clip asset that names the same path.
struct Audio::ClipData {
  std::string path;
  SoundFormat format;
  double length = 0;
  // True once the format was read; a failed read stays cached as false.
  bool ok = false;
  // Set after one attempt on the current device, successful or not, so a bad file is not decoded
  // and reported again for each sound.
  bool decodeTried = false;
  // Belongs to the current device and is 0 when there is none.
  uint32_t buffer = 0;
};

namespace {
uint64_t CurrentFrame() {
  Engine* e = Engine::Current();
  return e ? e->time().frameCount : 0;
}
}  // namespace

struct Audio::Clips {
  std::unordered_map<std::string, std::shared_ptr<ClipData>> byPath;
  std::unordered_map<std::string, std::unique_ptr<AudioClip>> loaded;  // LoadClip's, by the path asked for
};

struct Audio::Voice {
  Ref<AudioSource> source;
  Ref<AudioClip> clip;
  std::string clipName;
  // Shared with the cache and with other voices on the same file.
  std::shared_ptr<ClipData> data;
  bool oneShot = false;
  float volumeScale = 1;
  double time = 0;
  // Lets OnFrameEnd skip the frame in which the voice began.
  uint64_t startFrame = 0;
  uint32_t handle = 0;  // the device's voice, 0 when silent
};

namespace {
VoiceSettings SettingsFor(const AudioSource& s, bool oneShot, float volumeScale) {
  VoiceSettings v;
  // Muting sets the gain to 0 and leaves the voice running, so unmuting resumes at the right
  // place.
  v.gain = s.mute() ? 0.0f : s.volume() * volumeScale;
  v.pitch = s.pitch();
  // One-shots play once even on a looping source.
  v.loop = !oneShot && s.loop();
  v.spatial = s.spatial();
  v.position = s.transform()->position();
  return v;
}
}  // namespace

Audio::Audio()
    : device_(std::make_unique<NullAudioDevice>()), clips_(std::make_unique<Clips>()) {}

Audio::~Audio() {
  // Releases voices and buffers while the device that owns them still exists.
  SwitchDevice(nullptr);
}

// On failure the null device takes over from whatever was open before, so sounds keep their timing
// without being heard.
bool Audio::OpenDevice(const char* deviceName) {
  std::string error;
  std::unique_ptr<OpenAlDevice> device = OpenAlDevice::Open(deviceName, error);
  if (!device) {
    Log::Info("AUDIO: {}; sound is off", error);
    SwitchDevice(std::make_unique<NullAudioDevice>());
    return false;
  }
  Log::Info("AUDIO: playing on '{}'", device->name());
  SwitchDevice(std::move(device));
  return true;
}

void Audio::SetPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  if (device_) device_->SetPaused(paused);
}

void Audio::UseNullDevice() { SwitchDevice(std::make_unique<NullAudioDevice>()); }

bool Audio::hasDevice() const { return device_ && device_->wantsSamples(); }

std::string Audio::deviceName() const { return device_ ? device_->name() : "null"; }

// Hands all playback over to another device. Voices are stopped before buffers are deleted, since
// OpenAL refuses to delete a buffer still in use. Handles and decodeTried are reset because they
// mean nothing to the next device. A null argument only releases.
void Audio::SwitchDevice(std::unique_ptr<AudioDevice> device) {
  if (device_) {
    for (Voice& v : voices_) {
      device_->StopVoice(v.handle);
      v.handle = 0;
    }
    for (auto& [path, data] : clips_->byPath) {
      device_->DeleteBuffer(data->buffer);
      data->buffer = 0;
      data->decodeTried = false;
    }
  }
  device_ = std::move(device);
  if (!device_) return;
  // Whatever plays goes on where it is, now on the new device.
  for (Voice& v : voices_) {
    AudioSource* s = v.source.Get();
    if (!s || !device_->wantsSamples()) continue;
    Decode(*v.data, v.clipName);
    // Starts at the voice's own time, so a sound 1.5 s in continues from 1.5 s.
    v.handle = device_->StartVoice(v.data->buffer, SettingsFor(*s, v.oneShot, v.volumeScale),
                                   static_cast<float>(v.time));
  }
  UpdateListener();
}

// The clip stays owned by the loaded map. Failures are kept there too: asking again for a bad path
// returns null without another read. The clip is named after the file, so "sfx/door.wav" becomes
// "door".
AudioClip* Audio::LoadClip(const std::string& path) {
  auto it = clips_->loaded.find(path);
  if (it == clips_->loaded.end()) {
    auto clip = std::make_unique<AudioClip>(std::filesystem::path(path).stem().string(), path);
    Prepare(*clip);
    it = clips_->loaded.emplace(path, std::move(clip)).first;
  }
  return it->second->loaded() ? it->second.get() : nullptr;
}

std::string Audio::dataDirectory() const {
  return dataDir_.empty() ? AssetDatabase::CurrentRoot() : dataDir_;
}

bool Audio::Prepare(AudioClip& clip) { return Load(clip)->ok; }

// Relative paths are joined to the data directory before the lookup, so clips naming the same
// resolved path share one entry. The file is examined and any error logged on first use only, but
// every clip passed in is marked as loaded or failed.
std::shared_ptr<Audio::ClipData> Audio::Load(AudioClip& clip) {
  std::string resolved = clip.path();
  if (!resolved.empty() && std::filesystem::path(resolved).is_relative())
    resolved = (std::filesystem::path(dataDirectory()) / resolved).string();
  auto& slot = clips_->byPath[resolved];
  if (!slot) {
    slot = std::make_shared<ClipData>();
    slot->path = resolved;
    std::string error;
    if (clip.path().empty()) {
      Log::Error("AUDIO: clip '{}' names no sound file", clip.name());
    } else if (!ReadSoundFormat(resolved, slot->format, error)) {
      Log::Error("AUDIO: cannot read sound file {} (clip '{}'): {}", resolved, clip.name(), error);
    } else {
      slot->ok = true;
      // 88200 frames at 44100 per second give 2 seconds.
      slot->length = static_cast<double>(slot->format.frames) / slot->format.frequency;
    }
  }
  if (slot->ok) clip.MarkLoaded(slot->format.frames, slot->format.channels, slot->format.frequency);
  else clip.MarkFailed();
  return slot;
}

void Audio::Decode(ClipData& data, const std::string& clipName) {
  // The null device has no use for samples; a real one gets them once per file.
  if (!device_->wantsSamples() || data.decodeTried) return;
  data.decodeTried = true;
  std::vector<int16_t> samples;
  SoundFormat format;
  std::string error;
  if (ReadSoundSamples(data.path, format, samples, error)) data.buffer = device_->CreateBuffer(format, samples);
  else Log::Error("AUDIO: cannot decode sound file {} (clip '{}'): {}", data.path, clipName, error);
}

void Audio::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  // The master volume is sent along with the listener, so it reaches voices already playing.
  UpdateListener();
}

std::vector<VoiceInfo> Audio::voices() const {
  std::vector<VoiceInfo> out;
  for (const Voice& v : voices_) out.push_back({v.source, v.clipName, v.oneShot, v.time, v.handle != 0});
  return out;
}

// An unreadable clip adds no voice. Otherwise the voice is added even when the device gave no
// handle, and it runs silently.
void Audio::Start(AudioSource& source, AudioClip& clip, bool oneShot, float volumeScale) {
  std::shared_ptr<ClipData> data = Load(clip);
  if (!data->ok) return;
  Decode(*data, clip.name());
  Voice v;
  v.source = &source;
  v.clip = &clip;
  v.clipName = clip.name();
  v.data = data;
  v.oneShot = oneShot;
  v.volumeScale = volumeScale;
  v.startFrame = CurrentFrame();
  v.handle = device_->StartVoice(data->buffer, SettingsFor(source, oneShot, volumeScale), 0.0f);
  // A buffer without a handle means the device had no voice to spare; without a buffer, silence is
  // expected and not reported.
  if (data->buffer && !v.handle && !outOfVoicesReported_) {
    outOfVoicesReported_ = true;
    Log::Warning("AUDIO: out of voices; further sounds play silently");
  }
  voices_.push_back(std::move(v));
}

void Audio::Play(AudioSource& source) {
  // Restarts the source's main sound and lets its one-shots ring out. A source without a clip is
  // still stopped.
  Stop(source, /*oneShotsToo=*/false);
  if (AudioClip* clip = source.clip().Get()) Start(source, *clip, false, 1.0f);
}

void Audio::PlayOneShot(AudioSource& source, AudioClip& clip, float volumeScale) {
  Start(source, clip, true, std::max(0.0f, volumeScale));
}

// Later voices move down by one and references into the list become invalid, so callers walk it
// from the back and do not touch the voice afterwards.
void Audio::StopVoice(std::size_t index) {
  device_->StopVoice(voices_[index].handle);
  voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(index));
}

void Audio::Stop(AudioSource& source, bool oneShotsToo) {
  for (std::size_t i = voices_.size(); i-- > 0;) {
    const Voice& v = voices_[i];
    if (v.source == &source && (oneShotsToo || !v.oneShot)) StopVoice(i);
  }
}

void Audio::Refresh(const AudioSource& source) {
  for (const Voice& v : voices_)
    if (v.handle && v.source.id() == source.id())
      device_->UpdateVoice(v.handle, SettingsFor(source, v.oneShot, v.volumeScale));
}

// One-shots count as playing here, whereas TimeOf looks at the main voice alone and gives 0
// without one.
bool Audio::IsPlaying(const AudioSource& source) const {
  return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.source.id() == source.id(); });
}

double Audio::TimeOf(const AudioSource& source) const {
  for (const Voice& v : voices_)
    if (!v.oneShot && v.source.id() == source.id()) return v.time;
  return 0;
}

// An AudioListener wins over the main camera; with neither, the listener sits at the origin facing
// +Z.
void Audio::UpdateListener() {
  if (!device_ || !device_->wantsSamples()) return;
  Transform* t = nullptr;
  if (Engine* e = Engine::Current()) {
    if (auto* l = e->world().FindObjectOfType<AudioListener>()) t = l->transform();
    else if (Camera* c = Camera::main()) t = c->transform();
  }
  if (t) device_->SetListener(t->position(), t->rotation() * Vec3(0, 0, 1), t->rotation() * Vec3(0, 1, 0), volume_);
  else device_->SetListener({0, 0, 0}, {0, 0, 1}, {0, 1, 0}, volume_);
}

void Audio::OnFrameEnd() {
  // Playback advances in game time, so a sound lasts the same number of frames
  // whether or not a device plays it. A voice started this frame is at its start.
  Engine* e = Engine::Current();
  double dt = e ? e->time().deltaTime : 0.0;
  uint64_t frame = CurrentFrame();
  for (std::size_t i = voices_.size(); i-- > 0;) {
    Voice& v = voices_[i];
    AudioSource* s = v.source.Get();
    // The source was destroyed, so its sound ends with it.
    if (!s) {
      StopVoice(i);
      continue;
    }
    if (v.startFrame == frame) continue;
    // Pitch scales the clock as well: at pitch 2 a 2 s sound ends after 1 s of game time.
    v.time += dt * s->pitch();
    if (v.time < v.data->length) {
      // Spatial voices follow their moving source each frame; for others, changes arrive through
      // Refresh.
      if (v.handle && s->spatial()) device_->UpdateVoice(v.handle, SettingsFor(*s, v.oneShot, v.volumeScale));
      continue;
    }
    // Keeps the overshoot: at length 2, a time of 2.03 becomes 0.03. The length test avoids a NaN
    // from fmod by zero, and an empty sound is stopped instead.
    if (!v.oneShot && s->loop() && v.data->length > 0) v.time = std::fmod(v.time, v.data->length);
    else StopVoice(i);
  }
  UpdateListener();
}

}  // namespace engine
