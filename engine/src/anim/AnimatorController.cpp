/*
 * Builds the state machine description of an animator from JSON: states with their clips, speeds
 * and variants, the default state and the parameter defaults. FromJson parses the text and hands
 * the result to FromParsed, which reads the states one by one and stores them through AddState.
 * Variant targets and the default state are checked only after that, since both refer to states by
 * name. Bad input is reported through Bad and then skipped or replaced, so one broken entry does
 * not lose the rest. Clips written inside a state go to the caller's inlineClips, and the state
 * keeps just their name.
 */
#include "engine/AnimatorController.h"

#include <algorithm>
#include <cmath>

#include "anim/AnimJson.h"
#include "engine/AnimationClip.h"

namespace engine {

void AnimatorController::AddState(AnimatorState state) {
  // State names are the lookup key, so the first state of a name wins and a later one is dropped
  // silently.
  if (FindState(state.name)) return;
  // The first state added becomes the default unless a default is already set.
  if (defaultState_.empty() && states_.empty()) defaultState_ = state.name;
  states_.push_back(std::move(state));
}

// The pointer goes into states_, so a later AddState can invalidate it by making the vector grow.
const AnimatorState* AnimatorController::FindState(std::string_view name) const {
  for (auto& s : states_)
    if (s.name == name) return &s;
  return nullptr;
}

std::unique_ptr<AnimatorController> AnimatorController::FromJson(
    std::string_view text, const std::string& name, const std::string& source,
    std::vector<std::unique_ptr<AnimationClip>>& inlineClips) {
  // Null comes back only when the text does not parse. Text that parses but has no usable states
  // still gives a controller.
  auto j = animjson::Parse(text, source);
  return j ? FromParsed(*j, name, source, inlineClips) : nullptr;
}

std::unique_ptr<AnimatorController> AnimatorController::FromParsed(
    const nlohmann::json& j, const std::string& name, const std::string& source,
    std::vector<std::unique_ptr<AnimationClip>>& inlineClips) {
  using animjson::Bad;
  using animjson::Json;
  auto controller = std::make_unique<AnimatorController>(name);
  auto states = j.find("states");
  if (states == j.end() || !states->is_array()) {
    Bad(source, "states", "expected a list");
    return controller;
  }
  for (std::size_t i = 0; i < states->size(); ++i) {
    const Json& s = (*states)[i];
    std::string at = fmt::format("states[{}].", i);
    if (!s.is_object()) {
      Bad(source, fmt::format("states[{}]", i), "expected an object");
      continue;
    }
    AnimatorState state;
    state.name = animjson::Text(s, "name", source, at);
    if (state.name.empty()) {
      Bad(source, at + "name", "missing");
      continue;
    }
    // AddState would drop a duplicate by itself. Testing here reports it and skips it before an
    // inline clip is created under a name already taken.
    if (controller->FindState(state.name)) {
      Bad(source, at + "name", "a state named '{}' comes earlier", state.name);
      continue;
    }
    if (auto clip = s.find("clip"); clip != s.end()) {
      if (clip->is_string()) {
        state.clip = clip->get<std::string>();
      } else if (clip->is_object()) {
        // State "Run" of controller "Hero" gives its inline clip the name "Hero/Run", and the
        // state refers to it by that name just as it would to a clip given as a string.
        auto inlineClip = std::make_unique<AnimationClip>(name + "/" + state.name);
        animjson::ReadClip(*clip, *inlineClip, source + " " + at + "clip");
        state.clip = inlineClip->name();
        inlineClips.push_back(std::move(inlineClip));
      } else {
        Bad(source, at + "clip", "expected a clip name or a clip object");
      }
    }
    state.speed = animjson::Number(s, "speed", 1.0f, source, at);
    // The sign is kept because the test uses the magnitude: a speed below -kMaxSpeed becomes
    // -kMaxSpeed.
    if (std::abs(state.speed) > AnimationClip::kMaxSpeed) {
      state.speed = std::clamp(state.speed, -AnimationClip::kMaxSpeed, AnimationClip::kMaxSpeed);
      Bad(source, at + "speed", "beyond {}; {} used", AnimationClip::kMaxSpeed, state.speed);
    }
    state.speedParameter = animjson::Text(s, "speedParameter", source, at);
    // Set only when the key is present, so a state without "loop" keeps the initial value of the
    // field, distinct from an explicit true or false.
    if (s.contains("loop")) state.loop = animjson::Flag(s, "loop", false, source, at) ? 1 : 0;
    if (auto variants = s.find("variants"); variants != s.end()) {
      if (!variants->is_array()) Bad(source, at + "variants", "expected a list");
      else
        for (std::size_t v = 0; v < variants->size(); ++v) {
          const Json& vj = (*variants)[v];
          std::string vat = fmt::format("{}variants[{}].", at, v);
          if (!vj.is_object()) continue;
          StateVariant variant;
          variant.parameter = animjson::Text(vj, "when", source, vat);
          variant.value = animjson::Flag(vj, "is", true, source, vat);
          variant.state = animjson::Text(vj, "state", source, vat);
          variant.fade = animjson::Number(vj, "fade", 0.0f, source, vat);
          if (variant.parameter.empty() || variant.state.empty()) {
            // Cuts the trailing dot, so the message names the place as "states[0].variants[1]".
            Bad(source, vat.substr(0, vat.size() - 1), "needs \"when\" (a bool parameter) and \"state\"");
            continue;
          }
          state.variants.push_back(std::move(variant));
        }
    }
    controller->AddState(std::move(state));
  }
  // Variants may name states listed later, so they are checked once all are read.
  for (auto& state : controller->states_) {
    std::erase_if(state.variants, [&](const StateVariant& v) {
      if (controller->FindState(v.state)) return false;
      Bad(source, "states", "'{}' has a variant '{}' that is not a state", state.name, v.state);
      return true;
    });
  }
  // A valid name replaces the default that AddState took from the first state. An absent or
  // unknown name leaves that first state in place.
  std::string def = animjson::Text(j, "defaultState", source, "");
  if (!def.empty()) {
    if (controller->FindState(def)) controller->defaultState_ = def;
    else Bad(source, "defaultState", "'{}' is not a state", def);
  }
  if (auto params = j.find("parameters"); params != j.end()) {
    if (!params->is_object()) Bad(source, "parameters", "expected an object of name: value");
    else
      for (auto& [key, value] : params->items()) {
        // The JSON type decides the kind of parameter: true goes to boolDefaults, while 1 goes to
        // floatDefaults as 1.0.
        if (value.is_boolean()) controller->boolDefaults[key] = value.get<bool>();
        else if (value.is_number()) controller->floatDefaults[key] = value.get<float>();
        else Bad(source, "parameters." + key, "expected a number or true/false");
      }
  }
  return controller;
}

}  // namespace engine
