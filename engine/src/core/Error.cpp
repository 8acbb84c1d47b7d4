/*
 * Logs errors from callbacks with as much context as the owner gives: object and component type,
 * object name alone, or just the callback.
 */
#include "engine/Error.h"

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace engine {

void ReportCallbackError(const Object* owner, const char* callback, const char* what) {
  // dynamic_cast of a null owner yields null, so that case reaches the last branch.
  if (auto* c = dynamic_cast<const Component*>(owner)) {
    Log::Error("Error in {} ({}.{}): {}", c->gameObject()->name(), c->typeName(), callback, what);
  } else if (auto* o = dynamic_cast<const GameObject*>(owner)) {
    Log::Error("Error in {} ({}): {}", o->name(), callback, what);
  } else {
    Log::Error("Error in {}: {}", callback, what);
  }
}

namespace detail {
void GuardedCall(const Object* owner, const char* callback, const std::function<void()>& fn) {
  Guarded(owner, callback, fn);
}
}  // namespace detail

}  // namespace engine
