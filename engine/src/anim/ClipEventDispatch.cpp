#include "anim/ClipEventDispatch.h"

#include <algorithm>

#include "engine/AnimationClip.h"
#include "engine/Error.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Operations.h"

namespace engine {

void InvokeClipEvent(Component& source, const AnimationClip& clip, const std::string& function,
                     std::vector<std::string>& reported) {
  GameObject* object = source.gameObject();
  // Checked first so a looping clip without a receiver warns once, not every loop.
  if (!HasOperation(object, function)) {
    if (std::find(reported.begin(), reported.end(), function) == reported.end()) {
      reported.push_back(function);
      Log::Warning("ANIM: {} ({}): clip '{}' event '{}': no component of the object has this operation",
                   object->name(), source.typeName(), clip.name(), function);
    }
    return;
  }
  // Each receiving component runs inside its own error boundary there as well.
  Guarded(&source, "clip event", [&] { InvokeOperation(object, function); });
}

}  // namespace engine
