/*
 * Plays the overlay's fades by state name and checks beforehand whether a fade will report its
 * end. The check follows the name from controller to state to clip to that clip's events.
 * EndOfFadeIn then passes control to the game manager.
 */
#include "framework/SceneTransition.h"

#include <algorithm>

#include "engine/AnimationClip.h"
#include "engine/AnimationLibrary.h"
#include "engine/AnimatorController.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "framework/Managers.h"
#include "game/GameManager.h"

engine::Animator* SceneTransition::Anim() {
  // The lookup repeats while the reference is empty, so a later call can still find an animator.
  if (!anim) anim = gameObject()->GetComponent<engine::Animator>();
  return anim.Get();
}

void SceneTransition::Play(const std::string& stateName) {
  engine::Animator* animator = Anim();
  if (!animator) {
    engine::Log::Warning("{0} has no Animator; \"{1}\" is not played", gameObject()->name(), stateName);
    return;
  }
  animator->Play(stateName);
}

bool SceneTransition::CanPlay(std::string_view stateName, std::string_view endEvent) {
  engine::Animator* animator = Anim();
  engine::AnimatorController* controller = animator ? animator->controllerAsset() : nullptr;
  const engine::AnimatorState* state = controller ? controller->FindState(stateName) : nullptr;
  if (!state) return false;
  engine::AnimationClip* clip = engine::AnimationLibrary::Current().Clip(state->clip);
  if (!clip) return false;
  const auto& events = clip->events();
  return std::any_of(events.begin(), events.end(), [&](const engine::ClipEvent& e) {
    // Both ends count: in a clip of 1 second an event at 1.0 passes and one at 1.2 does not.
    return e.function == endEvent && e.time >= 0 && e.time <= clip->length();
  });
}

void SceneTransition::EndOfFadeIn() { Managers::Game().GoNextStage(); }
