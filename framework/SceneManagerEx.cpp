/*
 * Loads scenes by enum value and passes fade requests on to the overlay last handed to
 * SetSceneTrasitionAni. Without an overlay FadeIn and FadeOut do nothing, so a caller that relies
 * on the fade's end has to ask CanFadeIn first.
 */
#include "framework/SceneManagerEx.h"

#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/SceneLoader.h"
#include "framework/BaseScene.h"
#include "framework/Managers.h"
#include "framework/SceneTransition.h"

SceneManagerEx::SceneManagerEx() = default;
SceneManagerEx::~SceneManagerEx() = default;

void SceneManagerEx::SetSceneTrasitionAni(SceneTransition* overlay) { _sceneTrasitionAni = overlay; }

void SceneManagerEx::LoadScene(Define::Scene type) {
  Managers::Clear();
  _AsyncLevelLoadingOperation = engine::LoadSceneAsync(GetSceneName(type));
  // Nothing waits for a fade or an input: the scene activates as soon as it is read.
  _AsyncLevelLoadingOperation->allowSceneActivation = false;
  _AsyncLevelLoadingOperation->allowSceneActivation = true;
}

// The enum value's registered name doubles as the scene's name, so renaming one without the other
// breaks LoadScene.
std::string SceneManagerEx::GetSceneName(Define::Scene type) const { return std::string(engine::EnumName(type)); }

void SceneManagerEx::FadeIn() {
  if (SceneTransition* overlay = _sceneTrasitionAni.Get()) overlay->Play("FadeIn");
}

void SceneManagerEx::FadeOut() {
  if (SceneTransition* overlay = _sceneTrasitionAni.Get()) overlay->Play("FadeOut");
}

bool SceneManagerEx::CanFadeIn() {
  SceneTransition* overlay = _sceneTrasitionAni.Get();
  // The event named here is the one whose handler moves on to the next stage.
  return overlay && overlay->CanPlay("FadeIn", "EndOfFadeIn");
}

void SceneManagerEx::Clear() {
  if (BaseScene* scene = CurrentScene.Get()) scene->Clear();
}
