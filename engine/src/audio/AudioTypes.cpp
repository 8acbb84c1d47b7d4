/*
 * Registers the audio components by name, binding the source's properties to getter and setter
 * pairs. A volume or pitch set through the registry is therefore clamped and refreshed as from
 * code. The listener is registered without properties.
 */
#include "data/EngineRegistrations.h"
#include "engine/AudioListener.h"
#include "engine/AudioSource.h"
#include "engine/Registry.h"

namespace engine {

void RegisterAudioTypes(Registry& r) {
  r.Component<AudioSource>("AudioSource")
      .Property("clip", &AudioSource::clip, &AudioSource::SetClip)
      .Property("loop", &AudioSource::loop, &AudioSource::SetLoop)
      .Property("pitch", &AudioSource::pitch, &AudioSource::SetPitch)
      .Property("volume", &AudioSource::volume, &AudioSource::SetVolume)
      .Property("mute", &AudioSource::mute, &AudioSource::SetMute)
      .Property("playOnAwake", &AudioSource::playOnAwake, &AudioSource::SetPlayOnAwake)
      .Property("spatial", &AudioSource::spatial, &AudioSource::SetSpatial);
  r.Component<AudioListener>("AudioListener");
}

}  // namespace engine
