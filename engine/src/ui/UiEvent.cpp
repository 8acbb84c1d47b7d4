#include "engine/ui/UiEvent.h"

#include "engine/Component.h"
#include "engine/Error.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Registry.h"

namespace engine {

namespace {
std::string NameOf(const Object* o) {
  if (auto* c = dynamic_cast<const Component*>(o)) return c->gameObject()->name() + " (" + c->typeName() + ")";
  if (auto* g = dynamic_cast<const GameObject*>(o)) return g->name();
  return "?";
}
}  // namespace

void detail::InvokePersistentCall(const PersistentCall& call, const Object* source, const char* eventName) {
  GameObject* target = call.target.Get();
  if (!target) {
    Log::Warning("UI: {} {}: listener '{}' has no target object", NameOf(source), eventName, call.operation);
    return;
  }
  Registry& registry = Registry::Instance();
  // Snapshot: an operation may add or remove components of the target.
  std::vector<std::pair<Ref<Component>, const TypeInfo*>> receivers;
  for (const auto& c : target->components()) {
    const TypeInfo* type = registry.TypeOf(*c);
    if (!type || !type->HasOperation(call.operation)) continue;
    if (!call.component.empty() && type->name() != call.component) continue;
    receivers.emplace_back(c.get(), type);
  }
  if (receivers.empty()) {
    Log::Warning("UI: {} {}: no component{}{} of '{}' has the operation '{}'", NameOf(source), eventName,
                 call.component.empty() ? "" : " ", call.component, target->name(), call.operation);
    return;
  }
  for (auto& [ref, type] : receivers) {
    Component* c = ref.Get();
    if (!c) continue;
    Guarded(c, eventName, [&, type = type] { type->Invoke(type->FromComponent(c), call.operation); });
  }
}

}  // namespace engine
