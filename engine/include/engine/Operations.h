#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/OperationArgs.h"
#include "engine/Ref.h"

namespace engine {

class GameObject;
class Object;

/// Calls the named operation on every component of `object` whose registered type has
/// it (enabled or not), in component order, each inside the error boundary. Clip
/// events, animator events and data-given listeners go through here. False, with one
/// warning naming the object and the operation, when no component has it.
bool InvokeOperation(GameObject* object, std::string_view operation);
/// The same with up to two arguments given in data (object paths start at `object`).
/// When they do not fit a receiver's parameters (wrong kind, missing, too many, a path to
/// nothing) one warning `<source>: <Type>.<operation>: argument N: ...; the call is
/// skipped` names the data, and nothing is called. `source` names the data in that line
/// and starts with its area ("UI: Start (Button) onClick").
bool InvokeOperation(GameObject* object, std::string_view operation, std::span<const OperationArg> args,
                     std::string_view source);
/// True when some component of `object` has the operation.
bool HasOperation(const GameObject* object, std::string_view operation);
/// "" when every component of `object` with the operation accepts `args`, else
/// "<Type>.<operation>: <what is wrong>" for the first that does not.
std::string OperationArgumentProblem(GameObject* object, std::string_view operation,
                                     std::span<const OperationArg> args);

/// A listener given in data: a named operation, with its arguments, called on every
/// component of the target object whose type registered it. In data:
/// {"target": "../Hand", "operation": "SetWeapon", "arguments": [{"object": "Weapon"}]}.
struct PersistentCall {
  Ref<GameObject> target;
  std::string operation;
  std::vector<OperationArg> arguments = {};
};

/// Runs data-given listeners in order; `source` names the data for log lines (see above).
/// A listener whose target is gone gets one warning naming `source` and the operation.
void InvokePersistentCalls(const std::vector<PersistentCall>& calls, std::string_view source);

}  // namespace engine
