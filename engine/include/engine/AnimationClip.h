#pragma once
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/OperationArgs.h"

namespace engine {

/// How a track's value moves between two keys.
enum class KeyInterpolation { Linear, Constant };

/// One key: a time in seconds and up to four numbers (a float, a vector, Euler degrees,
/// a quaternion x y z w, a colour r g b a, or 0/1 for a flag).
struct AnimationKey {
  float time = 0;
  Vec4 value{0, 0, 0, 0};
};

/// Key-framed values of one property on the clip's object or one of its descendants.
struct AnimationTrack {
  std::string path;      // relative to the animated object; "" is the object itself
  std::string property;  // a property binder's name, e.g. "localPosition", "material.color.a"
  int width = 1;         // numbers per key as written in the data
  KeyInterpolation interpolation = KeyInterpolation::Linear;
  std::vector<AnimationKey> keys;  // sorted by time
};

/// A named operation called on the components of the animated object when playback
/// crosses `time`, with up to two arguments (object paths start at the animated object).
struct ClipEvent {
  float time = 0;
  std::string function;
  std::vector<OperationArg> arguments = {};
};

/// A key-framed clip: tracks, a length, a loop flag and events sorted by time.
/// Shared by every component that plays it; never changed while playing.
class AnimationClip : public Object {
 public:
  AnimationClip() = default;
  explicit AnimationClip(std::string name) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  /// Shortest and longest length a clip can have (0 aside: a clip without keys). Beyond
  /// them a looping clip would count its loops past any integer, or never loop at all.
  static constexpr float kMinLength = 1e-3f;
  static constexpr float kMaxLength = 3600.0f;
  /// Playback speeds (animator x state x parameter) are held within 0..kMaxSpeed.
  static constexpr float kMaxSpeed = 100.0f;

  /// Seconds; events and keys beyond it are never reached.
  float length() const { return length_; }
  /// Clamped into kMinLength..kMaxLength; zero, negative or NaN gives 0.
  void SetLength(float seconds) { length_ = seconds > 0 ? std::clamp(seconds, kMinLength, kMaxLength) : 0; }
  bool loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }

  const std::vector<AnimationTrack>& tracks() const { return tracks_; }
  const std::vector<ClipEvent>& events() const { return events_; }
  /// Keys are sorted by time; the length grows to cover the last key when it was shorter.
  void AddTrack(AnimationTrack track);
  /// Events are kept sorted by time (stable for equal times).
  void AddEvent(float time, std::string function, std::vector<OperationArg> arguments = {});

  /// Reads a clip from its JSON text (the format of data/anim/<Name>.json). Bad parts are
  /// logged against `source` and left out; malformed text gives null.
  static std::unique_ptr<AnimationClip> FromJson(std::string_view text, const std::string& source);
  /// The same from text already parsed into a JSON object.
  static std::unique_ptr<AnimationClip> FromParsed(const nlohmann::json& j, const std::string& source);

 private:
  std::string name_;
  float length_ = 0;
  bool loop_ = false;
  std::vector<AnimationTrack> tracks_;
  std::vector<ClipEvent> events_;
};

}  // namespace engine
