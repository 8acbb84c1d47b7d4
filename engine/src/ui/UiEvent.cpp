#include "engine/ui/UiEvent.h"

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Operations.h"

namespace engine {

void detail::InvokePersistentCall(const PersistentCall& call, const Object* source, const char* eventName) {
  if (GameObject* target = call.target.Get()) {
    InvokeOperation(target, call.operation);
    return;
  }
  auto* c = dynamic_cast<const Component*>(source);
  Log::Warning("UI: {} ({}) {}: the listener calling '{}' has no target object", c ? c->gameObject()->name() : "?",
               c ? c->typeName() : "?", eventName, call.operation);
}

}  // namespace engine
