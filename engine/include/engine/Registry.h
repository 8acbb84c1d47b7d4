#pragma once
// The registry of data types: components, value records, data assets and enums, with
// the fields, properties and named operations that data files, copies and events use.
//
//   auto& r = engine::Registry::Instance();
//   r.Enum<MapColor>({{"Default", MapColor::Default}, {"Blue", MapColor::Blue}});
//   r.Record<ObjectData>("ObjectData").Field("name", &ObjectData::name).Field("pos", &ObjectData::pos);
//   r.Component<Enemy>("Enemy").Field("hp", &Enemy::hp).Operation("Attack", &Enemy::Attack);
//
// Types are registered explicitly at start-up (engine::RegisterEngineTypes, the game's
// own function), never by static initialisers: those are dropped from static libraries.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/DataAsset.h"
#include "engine/Error.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/OperationArgs.h"
#include "engine/Ref.h"
#include "engine/detail/Fields.h"
#include "engine/detail/OperationCalls.h"
#include "engine/detail/ValueTypes.h"

namespace engine {

class Registry;

enum class TypeCategory { Unregistered, Component, Record, Enum };

/// A registered type: its name, its fields (base type's first) and named operations,
/// and how to make one. Owned by the registry for the whole run, so its name can be
/// pointed at (Component::SetTypeName).
class TypeInfo {
 public:
  struct EnumEntry {
    std::string name;
    int64_t value;
  };
  struct OperationEntry {
    std::string name;
    std::size_t arity = 0;
    /// Converts the arguments (object paths start at `base`) and, with `run`, calls it;
    /// "" when the arguments fit, else what is wrong (and nothing was called).
    std::function<std::string(void* owner, std::span<const OperationArg> args, GameObject* base, bool run)> call;
  };

  explicit TypeInfo(std::type_index type) : type_(type) {}
  TypeInfo(const TypeInfo&) = delete;
  TypeInfo& operator=(const TypeInfo&) = delete;

  const std::string& name() const { return name_; }
  TypeCategory category() const { return category_; }
  std::type_index type() const { return type_; }
  bool registered() const { return category_ != TypeCategory::Unregistered; }

  /// Own fields in registration order (the base type's come first, through base()).
  const std::vector<std::unique_ptr<FieldInfo>>& ownFields() const { return fields_; }
  /// The registered base type whose fields and operations this one inherits.
  const TypeInfo* base() const { return base_; }
  void* ToBase(void* owner) const { return toBase_ ? toBase_(owner) : owner; }
  /// Calls fn(field, fieldOwner) for every field, the base type's first.
  template <class F>
  void ForEachField(void* owner, F&& fn) const {
    if (base_) base_->ForEachField(ToBase(owner), fn);
    for (auto& f : fields_) fn(*f, owner);
  }
  template <class F>
  void ForEachField(const void* owner, F&& fn) const {
    ForEachField(const_cast<void*>(owner), [&](const FieldInfo& f, void* o) { fn(f, static_cast<const void*>(o)); });
  }
  /// The field of that name (own or inherited); `owner` is adjusted to the field's owner.
  const FieldInfo* FindField(std::string_view name, void*& owner) const;
  /// True when any field may hold references to scene objects or components.
  bool holdsSceneRefs() const;

  /// Runs the operation on `owner` with arguments given in data (object paths start at
  /// `base`). Nothing when this type and its bases have no operation of that name; ""
  /// when it ran; else what is wrong with the arguments (then it did not run).
  std::optional<std::string> Invoke(void* owner, std::string_view operation, std::span<const OperationArg> args = {},
                                    GameObject* base = nullptr) const;
  /// The same answer without running it.
  std::optional<std::string> CheckArguments(std::string_view operation, std::span<const OperationArg> args,
                                            GameObject* base) const;
  bool HasOperation(std::string_view operation) const;
  const std::vector<OperationEntry>& ownOperations() const { return operations_; }

  // Components.
  std::unique_ptr<Component> CreateComponent() const { return createComponent_ ? createComponent_() : nullptr; }
  uint32_t callbackMask() const { return callbackMask_; }
  void* FromComponent(Component* c) const { return fromComponent_ ? fromComponent_(c) : nullptr; }

  // Records (value records and data assets).
  void* NewRecord() const { return newRecord_ ? newRecord_() : nullptr; }
  void DeleteRecord(void* r) const {
    if (deleteRecord_) deleteRecord_(r);
  }
  /// Records deriving from DataAsset: a new, empty asset.
  std::unique_ptr<DataAsset> CreateAsset() const { return createAsset_ ? createAsset_() : nullptr; }
  bool isDataAsset() const { return static_cast<bool>(createAsset_); }
  void* FromAsset(DataAsset* a) const { return fromAsset_ ? fromAsset_(a) : nullptr; }
  /// Folder under the data root where assets of this kind are found by name ("" = the root).
  const std::string& assetFolder() const { return assetFolder_; }

  // Enums.
  const std::vector<EnumEntry>& enumEntries() const { return enumEntries_; }
  /// Value names in registration (declaration) order.
  const std::vector<std::string>& enumNames() const { return enumNames_; }
  std::optional<int64_t> EnumValue(std::string_view name) const;
  /// Name of a value, or null when the value has none.
  const std::string* EnumName(int64_t value) const;

 private:
  friend class Registry;
  template <class T>
  friend class TypeBuilder;

  void Reset(TypeCategory category, std::string name);
  std::optional<std::string> Call(void* owner, std::string_view operation, std::span<const OperationArg> args,
                                  GameObject* base, bool run) const;

  std::type_index type_;
  std::string name_;
  TypeCategory category_ = TypeCategory::Unregistered;
  std::vector<std::unique_ptr<FieldInfo>> fields_;
  std::vector<OperationEntry> operations_;
  const TypeInfo* base_ = nullptr;
  void* (*toBase_)(void*) = nullptr;
  std::unique_ptr<Component> (*createComponent_)() = nullptr;
  void* (*fromComponent_)(Component*) = nullptr;
  uint32_t callbackMask_ = 0;
  void* (*newRecord_)() = nullptr;
  void (*deleteRecord_)(void*) = nullptr;
  std::unique_ptr<DataAsset> (*createAsset_)() = nullptr;
  void* (*fromAsset_)(DataAsset*) = nullptr;
  std::string assetFolder_;
  std::vector<EnumEntry> enumEntries_;
  std::vector<std::string> enumNames_;
  mutable int8_t holdsSceneRefs_ = -1;  // -1 unknown, -2 being computed
};

/// Fluent registration of one component or record type's fields, properties and operations.
template <class T>
class TypeBuilder {
 public:
  TypeBuilder(Registry& registry, TypeInfo& info) : registry_(&registry), info_(&info) {}

  /// A data member (of T or of one of its bases).
  template <class M, class C>
  TypeBuilder& Field(std::string name, M C::*member) {
    static_assert(std::is_base_of_v<C, T>, "the member must belong to the registered type or a base of it");
    static_assert(!std::is_function_v<M>, "Field takes a data member; use Property for getter/setter pairs");
    M T::*m = member;
    Add(std::make_unique<detail::MemberField<T, M>>(std::move(name), m));
    return *this;
  }
  /// A value read through a getter and written through a setter: member functions
  /// (`&T::mass`, `&T::SetMass`) or callables taking (const T&) and (T&, value).
  template <class G, class S>
  TypeBuilder& Property(std::string name, G getter, S setter) {
    using V = std::remove_cvref_t<std::invoke_result_t<G, const T&>>;
    Add(std::make_unique<detail::PropertyField<T, V, G, S>>(std::move(name), std::move(getter), std::move(setter)));
    return *this;
  }
  /// A named operation that clip events, animator events and data-given listeners call
  /// (`&T::Attack`, or any callable taking T&). It may take up to two parameters that data
  /// fills: std::string (or string_view), bool, a number type, a registered enum (by value
  /// name), GameObject*, a component or asset pointer, or Ref<T> of those.
  template <class F>
  TypeBuilder& Operation(std::string name, F fn) {
    using Params = typename detail::OperationParams<F>::type;
    AddOperation(std::move(name), Params::size,
                 [fn = std::move(fn)](void* o, std::span<const OperationArg> args, GameObject* base, bool run) {
                   return detail::RunOperation<T>(fn, o, args, base, run, Params{});
                 });
    return *this;
  }
  /// Inherits the fields and operations of a registered base type B (listed first).
  template <class B>
  TypeBuilder& Base();
  /// Data assets: the folder under the data root where assets of this kind are found by name.
  TypeBuilder& Folder(std::string folder);

  const TypeInfo& info() const { return *info_; }

 private:
  void Add(std::unique_ptr<FieldInfo> field);
  void AddOperation(std::string name, std::size_t arity, decltype(TypeInfo::OperationEntry::call) call);
  Registry* registry_;
  TypeInfo* info_;
};

/// Every registered type, by C++ type and by name. One per process; types outlive engines.
class Registry {
 public:
  static Registry& Instance();

  /// Registers (or re-registers, replacing its fields) a component type.
  template <class T>
  TypeBuilder<T> Component(std::string name) {
    static_assert(std::is_base_of_v<engine::Component, T> && std::is_default_constructible_v<T>);
    TypeInfo& info = Begin(typeid(T), TypeCategory::Component, std::move(name));
    info.createComponent_ = [] { return std::unique_ptr<engine::Component>(std::make_unique<T>()); };
    info.fromComponent_ = [](engine::Component* c) -> void* { return static_cast<T*>(c); };
    info.callbackMask_ = CallbackMaskOf<T>();
    return TypeBuilder<T>(*this, info);
  }
  /// Registers a record: a value struct used in fields, or a data asset when T derives from DataAsset.
  template <class T>
  TypeBuilder<T> Record(std::string name) {
    static_assert(std::is_default_constructible_v<T>);
    static_assert(!std::is_base_of_v<engine::Component, T>, "components are registered with Component<T>");
    TypeInfo& info = Begin(typeid(T), TypeCategory::Record, std::move(name));
    info.newRecord_ = []() -> void* { return new T(); };
    info.deleteRecord_ = [](void* r) { delete static_cast<T*>(r); };
    if constexpr (std::is_base_of_v<DataAsset, T>) {
      info.createAsset_ = [] { return std::unique_ptr<DataAsset>(std::make_unique<T>()); };
      info.fromAsset_ = [](DataAsset* a) -> void* { return dynamic_cast<T*>(a); };
    }
    return TypeBuilder<T>(*this, info);
  }
  /// Registers an enum's value names; list them in declaration order.
  template <class E>
  void Enum(std::string name, std::initializer_list<std::pair<std::string_view, E>> entries) {
    static_assert(std::is_enum_v<E>);
    std::vector<TypeInfo::EnumEntry> list;
    for (auto& [n, v] : entries) list.push_back({std::string(n), static_cast<int64_t>(v)});
    SetEnum(typeid(E), std::move(name), std::move(list));
  }
  template <class E>
  void Enum(std::initializer_list<std::pair<std::string_view, E>> entries) {
    Enum<E>(DefaultName(typeid(E)), entries);
  }

  /// The registered name of a type, else its C++ name without namespaces (for log lines).
  std::string DisplayName(std::type_index type) const;
  /// The entry of a C++ type (registered or not yet), or null.
  const TypeInfo* Find(std::type_index type) const;
  template <class T>
  const TypeInfo* Find() const {
    return Find(typeid(T));
  }
  /// Same, keyed by the type_info itself: no hashing of the type's name on the hot path
  /// (copying and operation calls look up every component's type).
  const TypeInfo* Find(const std::type_info& type) const;
  /// A registered type by its data name.
  const TypeInfo* FindByName(std::string_view name) const;
  /// The registered type of a component's dynamic type, or null.
  const TypeInfo* TypeOf(const engine::Component& c) const { return Find(typeid(c)); }
  /// The entry for a C++ type, made (unregistered) when missing; lets fields name types registered later.
  TypeInfo& Entry(std::type_index type);

  /// JSON text of a registered record, data asset or component's fields.
  std::string WriteJson(const ValueType* type, const void* value) const;
  template <class T>
  std::string WriteJson(const T& value) const {
    return WriteJson(ValueTypeFor<T>(), ObjectPointer(value));
  }
  /// Reads JSON text into an existing value; bad parts are logged (naming `source`) and
  /// keep their current value. False when the text is not JSON at all.
  bool ReadJson(std::string_view text, const ValueType* type, void* value, std::string_view source) const;
  template <class T>
  bool ReadJson(std::string_view text, T& value, std::string_view source = "<text>") const {
    return ReadJson(text, ValueTypeFor<T>(), ObjectPointer(value), source);
  }
  /// Copies every registered field of src into dst (a deep copy of lists and records;
  /// handles are copied as they are). Throws EngineError when T is not registered.
  template <class T>
  void CopyFields(const T& src, T& dst) const {
    const TypeInfo* info = Find(typeid(T));
    if (!info || !info->registered()) ThrowUnregistered(typeid(T));
    CopyFields(*info, ObjectPointer(src), ObjectPointer(dst));
  }
  void CopyFields(const TypeInfo& info, const void* src, void* dst) const;

 private:
  Registry();
  TypeInfo& Begin(std::type_index type, TypeCategory category, std::string name);
  void SetEnum(std::type_index type, std::string name, std::vector<TypeInfo::EnumEntry> entries);
  static std::string DefaultName(std::type_index type);
  [[noreturn]] static void ThrowUnregistered(std::type_index type);
  template <class T>
  const ValueType* ValueTypeFor() const;
  // Components and data assets are handled through their registered record/component
  // entry, so their "value type" is a record descriptor of the dynamic type.
  template <class T>
  static const void* ObjectPointer(const T& v) {
    return &v;
  }
  template <class T>
  static void* ObjectPointer(T& v) {
    return &v;
  }

  std::unordered_map<std::type_index, std::unique_ptr<TypeInfo>> types_;
  std::unordered_map<std::string, TypeInfo*> byName_;
  mutable std::unordered_map<const std::type_info*, const TypeInfo*> byTypeInfo_;
};


template <class T>
const ValueType* Registry::ValueTypeFor() const {
  if constexpr (std::is_base_of_v<Object, T>) {
    static const detail::ObjectRecordOf<T> t;
    return &t;
  } else {
    return ValueTypeOf<T>();
  }
}

template <class T>
template <class B>
TypeBuilder<T>& TypeBuilder<T>::Base() {
  static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>);
  info_->base_ = &registry_->Entry(typeid(B));
  info_->toBase_ = [](void* o) -> void* { return static_cast<B*>(static_cast<T*>(o)); };
  info_->holdsSceneRefs_ = -1;
  return *this;
}

template <class T>
TypeBuilder<T>& TypeBuilder<T>::Folder(std::string folder) {
  info_->assetFolder_ = std::move(folder);
  return *this;
}

template <class T>
void TypeBuilder<T>::Add(std::unique_ptr<FieldInfo> field) {
  info_->fields_.push_back(std::move(field));
  info_->holdsSceneRefs_ = -1;
}

template <class T>
void TypeBuilder<T>::AddOperation(std::string name, std::size_t arity, decltype(TypeInfo::OperationEntry::call) call) {
  info_->operations_.push_back({std::move(name), arity, std::move(call)});
}

/// Registers the engine's own component, record and enum types. Idempotent; the asset
/// database and scene loading call it, so only code that needs types earlier calls it itself.
void RegisterEngineTypes();

/// Value names of a registered enum in declaration order (empty when not registered).
template <class E>
const std::vector<std::string>& EnumNames() {
  static_assert(std::is_enum_v<E>);
  static const std::vector<std::string> kNone;
  const TypeInfo* t = Registry::Instance().Find(typeid(E));
  return t && t->category() == TypeCategory::Enum ? t->enumNames() : kNone;
}

/// The value of a registered enum named exactly `name` (case-sensitive), or nothing.
template <class E>
std::optional<E> ParseEnum(std::string_view name) {
  static_assert(std::is_enum_v<E>);
  const TypeInfo* t = Registry::Instance().Find(typeid(E));
  if (!t || t->category() != TypeCategory::Enum) return std::nullopt;
  if (auto v = t->EnumValue(name)) return static_cast<E>(*v);
  return std::nullopt;
}

/// The registered name of an enum value ("" when it has none).
template <class E>
std::string_view EnumName(E value) {
  static_assert(std::is_enum_v<E>);
  const TypeInfo* t = Registry::Instance().Find(typeid(E));
  if (!t || t->category() != TypeCategory::Enum) return {};
  const std::string* n = t->EnumName(static_cast<int64_t>(value));
  return n ? std::string_view(*n) : std::string_view();
}

}  // namespace engine
