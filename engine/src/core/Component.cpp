/*
 * Base behaviour of components: type name, enabled state and routines. Routines are registered
 * with the current engine's scheduler under the component as owner, so its destruction can stop
 * them all. Enabled changes are passed on to the world.
 */
#include "engine/Component.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <typeindex>

#include "core/Demangle.h"
#include "core/RoutineScheduler.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/World.h"

namespace engine {

Component::~Component() {
  // With no engine current there is no scheduler to ask.
  if (Engine* e = Engine::Current()) e->routines().StopAllOf(this);
}

Transform* Component::transform() const { return owner_->transform(); }

const std::string& Component::typeName() const {
  if (typeName_) return *typeName_;
  static std::map<std::type_index, std::string> names;
  // typeid sees the most derived type here, so each class gets its own entry; map nodes stay put,
  // which keeps returned references valid.
  auto [it, inserted] = names.try_emplace(typeid(*this));
  // Engine and game types read better without their namespace.
  if (inserted) it->second = detail::ShortTypeName(typeid(*this).name());
  return it->second;
}

void Component::SetTypeName(const std::string* name) { typeName_ = name; }

void Component::SetEnabled(bool enabled) {
  // The world hears of real changes only.
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  owner_->world()->OnEnabledChanged(this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && owner_->activeInHierarchy() && !owner_->isPrototype(); }

RoutineHandle Component::StartRoutine(Routine routine) {
  return Engine::Current()->routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
  if (Engine* e = Engine::Current()) e->routines().Stop(handle);
}

void Component::StopAllRoutines() {
  if (Engine* e = Engine::Current()) e->routines().StopAllOf(this);
}

}  // namespace engine
