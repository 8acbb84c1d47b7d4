/*
 * Keeps one description per C++ type and finds it by type or by registered name. Begin claims the
 * name and clears the description, after which registration fills in fields, operations or enum
 * entries. Lookups of fields and operations try the type itself and then climb to its base,
 * converting the owner pointer on the way. Value types look up their description when asked, so a
 * record may be registered after the fields that use it.
 */
#include "engine/Registry.h"

#include <cstdlib>

#include "core/Demangle.h"
#include "engine/Log.h"

namespace engine {

const TypeInfo* EnumValueType::info() const { return Registry::Instance().Find(type()); }

const TypeInfo* RecordValueType::info() const { return Registry::Instance().Find(type()); }

// A record that is not registered has no known fields and answers false.
bool RecordValueType::holdsSceneRefs() const {
  const TypeInfo* t = info();
  return t && t->holdsSceneRefs();
}

// Clears the description in place, so pointers to it held elsewhere stay valid when a type is
// registered again.
void TypeInfo::Reset(TypeCategory category, std::string name) {
  category_ = category;
  name_ = std::move(name);
  fields_.clear();
  operations_.clear();
  base_ = nullptr;
  toBase_ = nullptr;
  createComponent_ = nullptr;
  fromComponent_ = nullptr;
  callbackMask_ = 0;
  newRecord_ = nullptr;
  deleteRecord_ = nullptr;
  createAsset_ = nullptr;
  fromAsset_ = nullptr;
  assetFolder_.clear();
  enumEntries_.clear();
  enumNames_.clear();
  holdsSceneRefs_ = -1;
}

// `owner` goes in as an object of this type and comes out as the part that declares the field. It
// changes only on success, and a field here hides one of the same name in the base.
const FieldInfo* TypeInfo::FindField(std::string_view name, void*& owner) const {
  for (auto& f : fields_)
    if (f->name() == name) return f.get();
  if (base_) {
    void* baseOwner = ToBase(owner);
    if (const FieldInfo* f = base_->FindField(name, baseOwner)) {
      owner = baseOwner;
      return f;
    }
  }
  return nullptr;
}

// The answer is worked out once and kept: -1 is not asked yet, -2 is being worked out, 0 and 1 are
// no and yes.
bool TypeInfo::holdsSceneRefs() const {
  if (holdsSceneRefs_ >= 0) return holdsSceneRefs_ == 1;
  if (holdsSceneRefs_ == -2) return false;  // a record that contains itself through a list
  holdsSceneRefs_ = -2;
  bool holds = base_ && base_->holdsSceneRefs();
  for (auto& f : fields_) holds = holds || f->type()->holdsSceneRefs();
  holdsSceneRefs_ = holds ? 1 : 0;
  return holds;
}

std::optional<std::string> TypeInfo::Call(void* owner, std::string_view operation, std::span<const OperationArg> args,
                                          GameObject* base, bool run) const {
  for (auto& op : operations_)
    if (op.name == operation) return op.call(owner, args, base, run);
  if (!base_) return std::nullopt;
  // A mere check has no object, so the null owner is passed on as it is and not converted. The
  // first type on the way up that has the operation answers; nothing at all means none has it.
  return base_->Call(owner ? ToBase(owner) : nullptr, operation, args, base, run);
}

std::optional<std::string> TypeInfo::Invoke(void* owner, std::string_view operation, std::span<const OperationArg> args,
                                            GameObject* base) const {
  return Call(owner, operation, args, base, true);
}

std::optional<std::string> TypeInfo::CheckArguments(std::string_view operation, std::span<const OperationArg> args,
                                                    GameObject* base) const {
  return Call(nullptr, operation, args, base, false);
}

bool TypeInfo::HasOperation(std::string_view operation) const {
  for (auto& op : operations_)
    if (op.name == operation) return true;
  return base_ && base_->HasOperation(operation);
}

std::optional<int64_t> TypeInfo::EnumValue(std::string_view name) const {
  for (auto& e : enumEntries_)
    if (e.name == name) return e.value;
  return std::nullopt;
}

// When two names share a value, the one registered first is returned.
const std::string* TypeInfo::EnumName(int64_t value) const {
  for (auto& e : enumEntries_)
    if (e.value == value) return &e.name;
  return nullptr;
}

Registry::Registry() = default;

Registry& Registry::Instance() {
  static Registry registry;
  return registry;
}

TypeInfo& Registry::Entry(std::type_index type) {
  // The map holds pointers, so a TypeInfo keeps its address while the map grows.
  auto& slot = types_[type];
  if (!slot) slot = std::make_unique<TypeInfo>(type);
  return *slot;
}

const TypeInfo* Registry::Find(std::type_index type) const {
  auto it = types_.find(type);
  return it == types_.end() ? nullptr : it->second.get();
}

const TypeInfo* Registry::Find(const std::type_info& type) const {
  // Keyed by the address of the type_info, which is quick but not unique: one type may have
  // several such objects across shared libraries. A miss therefore goes through type_index, which
  // compares the types themselves.
  auto it = byTypeInfo_.find(&type);
  if (it != byTypeInfo_.end()) return it->second;
  const TypeInfo* found = Find(std::type_index(type));
  // Only entries that exist are cached; a type registered later is found then.
  if (found) byTypeInfo_.emplace(&type, found);
  return found;
}

const TypeInfo* Registry::FindByName(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second;
}

TypeInfo& Registry::Begin(std::type_index type, TypeCategory category, std::string name) {
  TypeInfo& info = Entry(type);
  if (!info.name_.empty()) {
    auto it = byName_.find(info.name_);
    // The old name is given up only if it leads to this type; after a name clash it belongs to the
    // other one.
    if (it != byName_.end() && it->second == &info) byName_.erase(it);
  }
  // The key is a copy of `name`, which is still needed for the message and for Reset.
  auto [it, inserted] = byName_.try_emplace(name, &info);
  if (!inserted && it->second != &info)
    Log::Error("DATA: type name '{}' is registered for two types; data files reach the first", name);
  info.Reset(category, std::move(name));
  return info;
}

void Registry::SetEnum(std::type_index type, std::string name, std::vector<TypeInfo::EnumEntry> entries) {
  TypeInfo& info = Begin(type, TypeCategory::Enum, std::move(name));
  // The names are copied out before the entries are moved away.
  for (auto& e : entries) info.enumNames_.push_back(e.name);
  info.enumEntries_ = std::move(entries);
}

std::string Registry::DefaultName(std::type_index type) { return detail::ShortTypeName(type.name()); }

std::string Registry::DisplayName(std::type_index type) const {
  const TypeInfo* t = Find(type);
  // An entry can exist without being registered, so finding one is not enough to use its name.
  return t && t->registered() ? t->name() : DefaultName(type);
}

void Registry::ThrowUnregistered(std::type_index type) {
  throw EngineError("type " + DefaultName(type) + " is not registered with the data registry");
}

void Registry::CopyFields(const TypeInfo& info, const void* src, void* dst) const {
  // The base part goes first, with both pointers converted to it. The const_cast is there because
  // ToBase takes a plain pointer; the source is only passed on as const again.
  if (info.base_) CopyFields(*info.base_, info.ToBase(const_cast<void*>(src)), info.ToBase(dst));
  for (auto& f : info.fields_) f->Copy(dst, src);
}

}  // namespace engine
