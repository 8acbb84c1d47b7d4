/*
 * Calls named operations on an object's components with arguments that came from data.
 * InvokeOperation first checks the arguments against all receiving components and only then calls
 * them, so a mismatch found up front stops the whole call. The functions in `detail` turn one
 * argument into an object, asset or enum value, or put the reason it does not fit into `problem`.
 * InvokePersistentCalls sends stored listeners through the same route, and RegisterOperationTypes
 * makes those listeners and their arguments readable from data.
 */
#include "engine/Operations.h"

#include <fmt/core.h>

#include "data/EngineRegistrations.h"
#include "data/ObjectPaths.h"
#include "engine/Assets.h"
#include "engine/Error.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/World.h"

namespace engine {

namespace {

// Words for an argument in messages. A handle that still has its target is shown by the target's
// current name, otherwise the text stands in for it.
std::string Given(const OperationArg& a) {
  using K = OperationArg::Kind;
  switch (a.kind) {
    case K::None: return "nothing";
    case K::Text: return fmt::format("the text \"{}\"", a.text);
    case K::Number: return fmt::format("the number {}", a.number);
    case K::Bool: return a.flag ? "true" : "false";
    case K::Object:
      if (GameObject* o = a.object.Get()) return fmt::format("the object '{}'", o->name());
      return fmt::format("the object '{}'", a.text);
    case K::Asset:
      if (Object* o = a.asset.Get()) return fmt::format("the asset '{}'", AssetDatabase::NameOf(o));
      return fmt::format("the asset '{}'", a.text);
  }
  return "nothing";
}

}  // namespace

namespace detail {

std::string ArgMismatch(const OperationArg& a, std::string_view expected) {
  return fmt::format("expected {}, got {}", expected, Given(a));
}

// Wanted 1 and given 2 reads "takes 1 argument, got 2"; the plural is used for 0 as well.
std::string ArgCount(std::size_t wanted, std::size_t given) {
  return fmt::format("takes {} argument{}, got {}", wanted, wanted == 1 ? "" : "s", given);
}

// An argument holds either a handle or a path in its text, and the handle wins. Null comes back
// only with `problem` filled in.
GameObject* ArgObject(const OperationArg& a, GameObject* base, std::string& problem) {
  if (a.kind != OperationArg::Kind::Object) {
    problem = ArgMismatch(a, "an object");
    return nullptr;
  }
  // A handle that was set but lost its target is an error of its own; falling back to the text
  // could pick a different object.
  if (!a.object.id().isNull()) {
    if (GameObject* o = a.object.Get()) return o;
    problem = "the object it names is gone";
    return nullptr;
  }
  static const std::vector<GameObject*> kNoRoots;
  // Paths start at `base` and know the roots of its world. Without a world the list is empty, so a
  // path with a leading "/" finds nothing, while child names still work.
  const std::vector<GameObject*>& roots = base && base->world() ? base->world()->roots() : kNoRoots;
  GameObject* o = base ? ResolveObjectPath(base, a.text, roots) : nullptr;
  if (!o) problem = fmt::format("the path '{}' leads to no object", a.text);
  return o;
}

Object* ArgAsset(const OperationArg& a, std::type_index kind, std::string& problem) {
  if (a.kind != OperationArg::Kind::Asset) {
    problem = ArgMismatch(a, fmt::format("an asset ({})", AssetDatabase::KindName(kind)));
    return nullptr;
  }
  if (!a.asset.id().isNull()) {
    if (Object* o = a.asset.Get()) return o;
    problem = "the asset it names is gone";
    return nullptr;
  }
  AssetDatabase& db = Assets::Database();
  Object* o = db.Find(kind, a.text);
  // The second lookup asks for the general Object type, so it may return an asset of another kind
  // than `kind`. A caller that needs the exact kind has to test the result; ArgWrongAsset has the
  // message for that.
  if (!o) o = db.Find(typeid(Object), a.text);
  if (!o) problem = fmt::format("no {} named '{}'", AssetDatabase::KindName(kind), a.text);
  return o;
}

std::optional<int64_t> ArgEnum(const OperationArg& a, std::type_index type, std::string& problem) {
  const TypeInfo* info = Registry::Instance().Find(type);
  std::string name = Registry::Instance().DisplayName(type);
  if (a.kind != OperationArg::Kind::Text) {
    problem = ArgMismatch(a, fmt::format("a {} name", name));
    return std::nullopt;
  }
  // A type that is unregistered or no enum has no values to offer and ends in the same message as
  // a misspelled name.
  std::optional<int64_t> v = info && info->category() == TypeCategory::Enum ? info->EnumValue(a.text) : std::nullopt;
  if (!v) problem = fmt::format("{} has no value named \"{}\"", name, a.text);
  return v;
}

std::string ArgNoComponent(const GameObject* o, std::type_index type) {
  return fmt::format("'{}' has no {}", o->name(), Registry::Instance().DisplayName(type));
}

std::string ArgWrongAsset(const Object* asset, std::type_index wanted) {
  return fmt::format("expected an asset ({}), got the {} '{}'", AssetDatabase::KindName(wanted),
                     AssetDatabase::KindOf(asset), AssetDatabase::NameOf(asset));
}

}  // namespace detail

namespace {

// Calls `fn(component, type)` for each component of `object` whose type has the operation;
// by index, as a call may add components to the object (or destroy it).
template <class F>
bool ForEachReceiver(GameObject* object, std::string_view operation, F&& fn) {
  Registry& r = Registry::Instance();
  // The raw pointer is good only while this handle is; it is tested before every use of the
  // object's list, since the last call may have destroyed the object.
  Ref<GameObject> alive(object);
  bool found = false;
  for (std::size_t i = 0; alive && i < object->components().size(); ++i) {
    Component* c = object->components()[i].get();
    const TypeInfo* type = r.TypeOf(*c);
    if (!type || !type->HasOperation(operation)) continue;
    // Set before the call, so the result tells that a receiver exists, even if the call destroys
    // the object.
    found = true;
    fn(c, *type);
  }
  return found;
}

}  // namespace

// An empty result means that nothing speaks against the call, which is also the answer for a null
// object or one without the operation. Nothing is run.
std::string OperationArgumentProblem(GameObject* object, std::string_view operation,
                                     std::span<const OperationArg> args) {
  std::string problem;
  if (!object) return problem;
  ForEachReceiver(object, operation, [&](Component*, const TypeInfo& type) {
    // The first complaint is kept and the other receivers are not asked.
    if (!problem.empty()) return;
    std::optional<std::string> p = type.CheckArguments(operation, args, object);
    // CheckArguments answers in three ways: nothing when the type lacks the operation, an empty
    // text when the arguments fit, and otherwise the reason they do not.
    if (p && !p->empty()) problem = fmt::format("{}.{}: {}", type.name(), operation, *p);
  });
  return problem;
}

// True means that at least one component has the operation and the check before the calls passed.
// A receiver that refuses its arguments later is only logged, and the result stays true.
bool InvokeOperation(GameObject* object, std::string_view operation, std::span<const OperationArg> args,
                     std::string_view source) {
  if (!object) {
    Log::Warning("{}: operation '{}' called on no object", source, operation);
    return false;
  }
  if (std::string problem = OperationArgumentProblem(object, operation, args); !problem.empty()) {
    Log::Warning("{}: {}; the call is skipped", source, problem);
    return false;
  }
  Ref<GameObject> alive(object);
  // Guarded takes a C string, and a string_view need not end in a null character.
  std::string name(operation);
  bool found = ForEachReceiver(object, operation, [&](Component* c, const TypeInfo& type) {
    Guarded(c, name.c_str(), [&] {
      // An earlier receiver may have moved or destroyed what a path names.
      std::optional<std::string> p = type.Invoke(type.FromComponent(c), operation, args, object);
      if (p && !p->empty()) Log::Warning("{}: {}.{}: {}; the call is skipped", source, type.name(), operation, *p);
    });
  });
  if (!found && alive) Log::Warning("DATA: '{}' has no component with an operation named '{}'", object->name(), operation);
  return found;
}

bool InvokeOperation(GameObject* object, std::string_view operation) {
  // Tested here as well, because the source text below needs the object's name.
  if (!object) {
    Log::Warning("DATA: operation '{}' called on no object", operation);
    return false;
  }
  return InvokeOperation(object, operation, {}, fmt::format("DATA: {}", object->name()));
}

// Looks only at the types, so disabled components count too.
bool HasOperation(const GameObject* object, std::string_view operation) {
  if (!object) return false;
  Registry& r = Registry::Instance();
  for (auto& c : object->components())
    if (const TypeInfo* type = r.TypeOf(*c); type && type->HasOperation(operation)) return true;
  return false;
}

void InvokePersistentCalls(const std::vector<PersistentCall>& calls, std::string_view source) {
  // A listener may change the list; run over a copy.
  std::vector<PersistentCall> copy = calls;
  for (const PersistentCall& call : copy) {
    // The target is looked up when its turn comes. If an earlier listener destroyed it, this one
    // is logged and the rest still run.
    if (GameObject* target = call.target.Get()) {
      InvokeOperation(target, call.operation, call.arguments, source);
      continue;
    }
    Log::Warning("{}: the listener calling '{}' has no target object", source, call.operation);
  }
}

void RegisterOperationTypes(Registry& r) {
  using K = OperationArg::Kind;
  r.Enum<K>("OperationArgKind",
            {{"None", K::None}, {"Text", K::Text}, {"Number", K::Number}, {"Bool", K::Bool}, {"Object", K::Object},
             {"Asset", K::Asset}});
  // Giving a value says which kind the argument is; "kind" comes last so that a file
  // written out reads back the same.
  r.Record<OperationArg>("OperationArg")
      .Property(
          "text", [](const OperationArg& a) { return a.text; },
          [](OperationArg& a, const std::string& v) {
            a.text = v;
            a.kind = K::Text;
          })
      .Property(
          "number", [](const OperationArg& a) { return a.number; },
          [](OperationArg& a, double v) {
            a.number = v;
            a.kind = K::Number;
          })
      .Property(
          "bool", [](const OperationArg& a) { return a.flag; },
          [](OperationArg& a, bool v) {
            a.flag = v;
            a.kind = K::Bool;
          })
      .Property(
          "object", [](const OperationArg& a) { return a.object; },
          [](OperationArg& a, const Ref<GameObject>& v) {
            // Reference walks write every handle back; only a real one makes the kind.
            a.object = v;
            if (!v.id().isNull()) a.kind = K::Object;
          })
      .Property(
          "asset", [](const OperationArg& a) { return a.asset; },
          [](OperationArg& a, const Ref<Object>& v) {
            a.asset = v;
            // An empty asset handle leaves the kind alone, just as an empty object handle does.
            if (!v.id().isNull()) a.kind = K::Asset;
          })
      .Field("kind", &OperationArg::kind);
  r.Record<PersistentCall>("PersistentCall")
      .Field("target", &PersistentCall::target)
      .Field("operation", &PersistentCall::operation)
      .Field("arguments", &PersistentCall::arguments);
}

}  // namespace engine
