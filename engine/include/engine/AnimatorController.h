#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/Object.h"
#include "engine/Ref.h"

namespace engine {

class AnimationClip;

/// A data-given replacement of a state while a bool parameter has a value, e.g. "Move"
/// plays "UpsetMove" while "Upset" is true.
struct StateVariant {
  std::string parameter;
  bool value = true;
  std::string state;
  float fade = 0;  // cross-fade, in lengths of the state being left, when the bool flips
};

struct AnimatorState {
  std::string name;
  std::string clip;        // clip asset name; the inline clip of a controller file is named "<file>/<state>"
  float speed = 1;
  std::string speedParameter;  // a float parameter multiplying the speed, when given
  int loop = -1;           // -1: the clip's own flag, 0: once, 1: loop
  std::vector<StateVariant> variants;
};

/// The states an Animator can play, with a default state and initial parameter values.
class AnimatorController : public Object {
 public:
  AnimatorController() = default;
  explicit AnimatorController(std::string name) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& defaultState() const { return defaultState_; }
  void SetDefaultState(std::string state) { defaultState_ = std::move(state); }

  void AddState(AnimatorState state);
  /// Null when no state has this name.
  const AnimatorState* FindState(std::string_view name) const;
  const std::vector<AnimatorState>& states() const { return states_; }

  std::map<std::string, float, std::less<>> floatDefaults;
  std::map<std::string, bool, std::less<>> boolDefaults;

  /// Reads a controller named `name` from its JSON text. Inline clips, named
  /// "<name>/<state>", are handed to `inlineClips` for the caller to keep. Bad parts are
  /// logged against `source` and left out; malformed text gives null.
  static std::unique_ptr<AnimatorController> FromJson(std::string_view text, const std::string& name,
                                                      const std::string& source,
                                                      std::vector<std::unique_ptr<AnimationClip>>& inlineClips);
  /// The same from text already parsed into a JSON object.
  static std::unique_ptr<AnimatorController> FromParsed(const nlohmann::json& j, const std::string& name,
                                                        const std::string& source,
                                                        std::vector<std::unique_ptr<AnimationClip>>& inlineClips);

 private:
  std::string name_;
  std::string defaultState_;
  std::vector<AnimatorState> states_;
};

}  // namespace engine
