#include "engine/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <typeindex>

#include "core/RoutineScheduler.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/World.h"

namespace engine {

Component::~Component() {
  if (Engine* e = Engine::Current()) e->routines().StopAllOf(this);
}

Transform* Component::transform() const { return owner_->transform(); }

const std::string& Component::typeName() const {
  if (typeName_) return *typeName_;
  static std::map<std::type_index, std::string> names;
  auto [it, inserted] = names.try_emplace(typeid(*this));
  if (inserted) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status),
                                             std::free);
    std::string n = status == 0 && d ? d.get() : typeid(*this).name();
    // Engine and game types read better without their namespace.
    if (auto p = n.rfind("::"); p != std::string::npos) n = n.substr(p + 2);
    it->second = n;
  }
  return it->second;
}

void Component::SetTypeName(const std::string* name) { typeName_ = name; }

void Component::SetEnabled(bool enabled) {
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
