/*
 * Keeps a clip's load state and format figures in step: a new path or a failed load zeroes them, a
 * finished load fills them in.
 */
#include "engine/AudioClip.h"

namespace engine {

void AudioClip::SetPath(std::string path) {
  if (path == path_) return;
  path_ = std::move(path);
  state_ = LoadState::Unloaded;
  length_ = 0;
  channels_ = frequency_ = 0;
  samples_ = 0;
}

void AudioClip::MarkLoaded(long long samples, int channels, int frequency) {
  state_ = LoadState::Loaded;
  samples_ = samples;
  channels_ = channels;
  frequency_ = frequency;
  // 66150 samples at 44100 Hz give 1.5 s; a frequency of 0 gives 0 instead of a division by zero.
  length_ = frequency > 0 ? static_cast<float>(static_cast<double>(samples) / frequency) : 0.0f;
}

void AudioClip::MarkFailed() {
  state_ = LoadState::Failed;
  length_ = 0;
  channels_ = frequency_ = 0;
  samples_ = 0;
}

}  // namespace engine
