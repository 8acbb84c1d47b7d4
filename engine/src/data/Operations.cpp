#include "engine/Operations.h"

#include "engine/Error.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Registry.h"

namespace engine {

bool InvokeOperation(GameObject* object, std::string_view operation) {
  if (!object) {
    Log::Warning("DATA: operation '{}' called on no object", operation);
    return false;
  }
  Registry& r = Registry::Instance();
  Ref<GameObject> alive(object);
  bool found = false;
  // By index: an operation may add components to its object (or destroy it).
  for (std::size_t i = 0; alive && i < object->components().size(); ++i) {
    Component* c = object->components()[i].get();
    const TypeInfo* type = r.TypeOf(*c);
    if (!type || !type->HasOperation(operation)) continue;
    found = true;
    std::string name(operation);
    Guarded(c, name.c_str(), [&] { type->Invoke(type->FromComponent(c), operation); });
  }
  if (!found && alive) Log::Warning("DATA: '{}' has no component with an operation named '{}'", object->name(), operation);
  return found;
}

bool HasOperation(const GameObject* object, std::string_view operation) {
  if (!object) return false;
  Registry& r = Registry::Instance();
  for (auto& c : object->components())
    if (const TypeInfo* type = r.TypeOf(*c); type && type->HasOperation(operation)) return true;
  return false;
}

}  // namespace engine
