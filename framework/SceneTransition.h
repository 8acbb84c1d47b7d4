#pragma once
#include <string>
#include <string_view>

#include "engine/Animator.h"
#include "engine/Component.h"
#include "engine/Ref.h"

/// The full-screen overlay's player: plays the fade states of its animator, and the end of
/// the covering fade hands over to the stage lifecycle.
class SceneTransition : public engine::Component {
 public:
  /// The animator to play; while empty, the overlay's own animator is taken on first use.
  engine::Ref<engine::Animator> anim;

  /// Asks the animator for the state; the later of two requests in one frame wins.
  void Play(const std::string& stateName);
  /// Whether the animator has the state and its clip calls `endEvent`.
  bool CanPlay(std::string_view stateName, std::string_view endEvent);

  /// Called by the "FadeIn" clip at its end: tears the stage down and builds the next.
  void EndOfFadeIn();
  /// Called by the "FadeOut" clip at its end.
  void EndOfFadeOut() {}

 private:
  engine::Animator* Anim();
};
