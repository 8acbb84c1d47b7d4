/*
 * Labels a UI event's persistent calls with the object, component type and event name before
 * running them.
 */
#include "engine/ui/UiEvent.h"

#include <fmt/core.h>

#include "engine/Component.h"
#include "engine/GameObject.h"

namespace engine {

void detail::InvokePersistentCalls(const std::vector<PersistentCall>& calls, const Object* source,
                                   const char* eventName) {
  // A null source, or one that is no component, leaves c null and prints "?".
  auto* c = dynamic_cast<const Component*>(source);
  std::string where = fmt::format("UI: {} ({}) {}", c ? c->gameObject()->name() : "?", c ? c->typeName() : "?", eventName);
  engine::InvokePersistentCalls(calls, where);
}

}  // namespace engine
