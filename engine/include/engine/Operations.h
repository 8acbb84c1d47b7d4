#pragma once
#include <string_view>

namespace engine {

class GameObject;

/// Calls the named operation on every component of `object` whose registered type has
/// it (enabled or not), in component order, each inside the error boundary. Clip
/// events, animator events and data-given button listeners go through here. False, with
/// one warning naming the object and the operation, when no component has it.
bool InvokeOperation(GameObject* object, std::string_view operation);
/// True when some component of `object` has the operation.
bool HasOperation(const GameObject* object, std::string_view operation);

}  // namespace engine
