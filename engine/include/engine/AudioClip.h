#pragma once
#include <string>

#include "engine/Object.h"

namespace engine {

/// A sound asset: a name and the WAV or OGG file it comes from. The audio system
/// decodes the file on first use (once per path) and fills in the format fields.
class AudioClip : public Object {
 public:
  enum class LoadState { Unloaded, Loaded, Failed };

  AudioClip() = default;
  AudioClip(std::string name, std::string path) : name_(std::move(name)), path_(std::move(path)) {}

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  /// The sound file; a relative path is looked up under the game's data folder.
  const std::string& path() const { return path_; }
  /// Changing the path forgets what was loaded from the old one.
  void SetPath(std::string path);

  LoadState loadState() const { return state_; }
  bool loaded() const { return state_ == LoadState::Loaded; }
  /// Seconds of sound; 0 until loaded.
  float length() const { return length_; }
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  long long samples() const { return samples_; }

  /// Set by the audio system once it has read the file.
  void MarkLoaded(long long samples, int channels, int frequency);
  void MarkFailed();

 private:
  std::string name_;
  std::string path_;
  LoadState state_ = LoadState::Unloaded;
  float length_ = 0;
  int channels_ = 0;
  int frequency_ = 0;
  long long samples_ = 0;  // frames per channel
};

}  // namespace engine
