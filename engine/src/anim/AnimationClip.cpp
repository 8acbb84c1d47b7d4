/*
 * Builds clips from JSON and keeps their keys and events in time order as they are added. FromJson
 * parses the text and passes the object to FromParsed, whose ReadClip call fills the clip through
 * AddTrack and AddEvent.
 */
#include "engine/AnimationClip.h"

#include <algorithm>

#include "anim/AnimJson.h"

namespace engine {

void AnimationClip::AddTrack(AnimationTrack track) {
  if (track.keys.empty()) return;
  // Stable, so keys sharing a time keep their given order.
  std::stable_sort(track.keys.begin(), track.keys.end(),
                   [](const AnimationKey& a, const AnimationKey& b) { return a.time < b.time; });
  SetLength(std::max(length_, track.keys.back().time));
  tracks_.push_back(std::move(track));
}

void AnimationClip::AddEvent(float time, std::string function, std::vector<OperationArg> arguments) {
  ClipEvent e{time, std::move(function), std::move(arguments)};
  // Goes after events of equal time: 1.0 added to 0.5, 1.0, 2.0 lands third.
  auto at = std::upper_bound(events_.begin(), events_.end(), e.time,
                             [](float t, const ClipEvent& other) { return t < other.time; });
  events_.insert(at, std::move(e));
}

std::unique_ptr<AnimationClip> AnimationClip::FromJson(std::string_view text, const std::string& source) {
  auto j = animjson::Parse(text, source);
  return j ? FromParsed(*j, source) : nullptr;
}

std::unique_ptr<AnimationClip> AnimationClip::FromParsed(const nlohmann::json& j, const std::string& source) {
  auto clip = std::make_unique<AnimationClip>(animjson::Text(j, "name", source, ""));
  animjson::ReadClip(j, *clip, source);
  return clip;
}

}  // namespace engine
