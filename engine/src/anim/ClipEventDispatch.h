#pragma once
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/OperationArgs.h"

namespace engine {

class Component;
class AnimationClip;
struct ClipEvent;

/// Calls the event's named operation, with its arguments, on every component of source's
/// object that registered it, each inside its own error boundary. An operation no
/// component knows, or arguments a receiver does not take, are reported once per entry
/// of `reported` (the caller keeps it) and nothing is called.
void InvokeClipEvent(Component& source, const AnimationClip& clip, const ClipEvent& event,
                     std::vector<std::string>& reported);

/// Reads an event's "arguments" ([{"text": ..}, {"number": ..}, {"bool": ..}, {"object":
/// path}, {"asset": name}], at most two) into `out`. False, with one line naming
/// `source` and the place, when they are malformed: the event is then left out.
bool ReadClipEventArguments(const nlohmann::json& event, const std::string& source, const std::string& at,
                            std::vector<OperationArg>& out);

}  // namespace engine
