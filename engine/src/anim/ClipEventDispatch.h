#pragma once
#include <string>
#include <vector>

namespace engine {

class Component;
class AnimationClip;

/// Calls the named operation `function` on every component of source's object that
/// registered it, each inside its own error boundary. A name no component knows is
/// reported once per entry of `reported` (the caller keeps it).
void InvokeClipEvent(Component& source, const AnimationClip& clip, const std::string& function,
                     std::vector<std::string>& reported);

}  // namespace engine
