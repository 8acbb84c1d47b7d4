#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"

namespace engine {

class AnimationClip;
class ClipPlayback;

/// Plays one clip at a time on its object and descendants (registered as "Animation").
/// Play starts a clip at once from its beginning, also when it already plays; the clip's
/// pose is written and its events run in the frame's animation step. A clip that does
/// not loop stops at its end and keeps its last pose.
class ClipAnimation : public Component {
 public:
  ClipAnimation();
  ~ClipAnimation() override;

  /// The default clip's name; Play() plays it.
  std::string clip;
  /// Further clips Play(name) may play (the default clip always may).
  std::vector<std::string> clips;
  /// Plays the default clip whenever the component becomes enabled.
  bool playAutomatically = true;

  /// Plays the default clip; false (after one warning) when there is none.
  bool Play();
  /// Plays the named clip; an unknown name logs one warning and changes nothing.
  bool Play(std::string_view name);
  /// Stops playback where it is.
  void Stop();

  bool isPlaying() const;
  bool IsPlaying(std::string_view name) const;
  /// Name of the clip playing or last played; empty when none.
  const std::string& playingClip() const { return playingName_; }
  /// Seconds into the clip playing.
  float time() const;

  void OnEnable() override;
  void PreloadAssets() override;
  void OnDisable() override;

  /// The animation step (called by the engine).
  void Advance(float dt);

 private:
  AnimationClip* Resolve(std::string_view name);
  bool WarnOnce(std::string_view name, const char* what);

  std::unique_ptr<ClipPlayback> playback_;
  std::string playingName_;
  std::vector<std::string> warned_;
  bool registered_ = false;
};

}  // namespace engine
