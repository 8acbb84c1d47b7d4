#include "anim/ClipEventDispatch.h"

#include <algorithm>

#include "engine/AnimationClip.h"
#include "engine/Error.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Registry.h"

namespace engine {

void InvokeClipEvent(Component& source, const AnimationClip& clip, const std::string& function,
                     std::vector<std::string>& reported) {
  GameObject* object = source.gameObject();
  Registry& registry = Registry::Instance();
  // Snapshot first: an operation may add or remove components of this object.
  std::vector<std::pair<Ref<Component>, const TypeInfo*>> receivers;
  for (auto& c : object->components()) {
    const TypeInfo* type = registry.TypeOf(*c);
    if (type && type->HasOperation(function)) receivers.emplace_back(c.get(), type);
  }
  if (receivers.empty()) {
    if (std::find(reported.begin(), reported.end(), function) == reported.end()) {
      reported.push_back(function);
      Log::Warning("ANIM: {} ({}): clip '{}' event '{}': no component of the object has this operation",
                   object->name(), source.typeName(), clip.name(), function);
    }
    return;
  }
  for (auto& [ref, type] : receivers) {
    Component* c = ref.Get();
    if (!c) continue;
    Guarded(c, "clip event", [&, type = type] { type->Invoke(type->FromComponent(c), function); });
  }
}

}  // namespace engine
