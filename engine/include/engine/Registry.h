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

namespace engine {

class TypeInfo;
class Registry;

enum class ValueKind {
  Bool, Int, Float, Double, String, Vec2, Vec3, Vec4, Quat, Color, Enum, List, Record,
  ObjectRef,     // Ref<GameObject>: a path inside the same template or scene
  ComponentRef,  // Ref<SomeComponent>: a path plus the component's type
  AssetRef,      // Ref<Material>, Ref<Template>, Ref<AudioClip>, Ref<SomeDataAsset>, Ref<Object> (any kind)
};

/// How the registry creates, copies, reads and writes one C++ value type.
/// One immutable instance per type, from ValueTypeOf<T>().
class ValueType {
 public:
  ValueType(ValueKind kind, std::type_index type) : kind_(kind), type_(type) {}
  virtual ~ValueType() = default;
  ValueType(const ValueType&) = delete;
  ValueType& operator=(const ValueType&) = delete;

  ValueKind kind() const { return kind_; }
  std::type_index type() const { return type_; }
  virtual void* New() const = 0;
  virtual void Delete(void* value) const = 0;
  virtual void Assign(void* dst, const void* src) const = 0;
  /// True when a value may hold references to scene objects or components, which
  /// instantiation remaps to the copy's counterparts.
  virtual bool HoldsSceneRefs() const { return false; }

 private:
  ValueKind kind_;
  std::type_index type_;
};

/// Integers of any width; reading checks the range.
class IntValueType : public ValueType {
 public:
  IntValueType(std::type_index t, int64_t min, uint64_t max) : ValueType(ValueKind::Int, t), min_(min), max_(max) {}
  virtual int64_t Get(const void* value) const = 0;
  virtual void Set(void* value, int64_t v) const = 0;
  int64_t min() const { return min_; }
  uint64_t max() const { return max_; }

 private:
  int64_t min_;
  uint64_t max_;
};

/// An enum, written by the names it was registered with.
class EnumValueType : public ValueType {
 public:
  explicit EnumValueType(std::type_index t) : ValueType(ValueKind::Enum, t) {}
  virtual int64_t Get(const void* value) const = 0;
  virtual void Set(void* value, int64_t v) const = 0;
  /// The registered enum, or null while it is not registered.
  const TypeInfo* info() const;
};

/// std::vector of any value type.
class ListValueType : public ValueType {
 public:
  ListValueType(std::type_index t, const ValueType* element) : ValueType(ValueKind::List, t), element_(element) {}
  const ValueType* element() const { return element_; }
  virtual std::size_t Size(const void* list) const = 0;
  virtual void Resize(void* list, std::size_t n) const = 0;
  virtual void* At(void* list, std::size_t i) const = 0;
  const void* At(const void* list, std::size_t i) const { return At(const_cast<void*>(list), i); }
  bool HoldsSceneRefs() const override { return element_->HoldsSceneRefs(); }

 private:
  const ValueType* element_;
};

/// A registered record (a plain struct of fields) held by value.
class RecordValueType : public ValueType {
 public:
  explicit RecordValueType(std::type_index t) : ValueType(ValueKind::Record, t) {}
  /// The registered record, or null while it is not registered.
  const TypeInfo* info() const;
  bool HoldsSceneRefs() const override;
};

/// Ref<T> to a scene object, a component or an asset.
class RefValueType : public ValueType {
 public:
  RefValueType(ValueKind kind, std::type_index t, std::type_index target)
      : ValueType(kind, t), target_(target) {}
  /// The T of Ref<T>.
  std::type_index target() const { return target_; }
  virtual ObjectId Id(const void* ref) const = 0;
  /// True when `object` can be stored in this kind of handle.
  virtual bool Accepts(const Object* object) const = 0;
  /// Stores `object` (null empties the handle); the caller checked Accepts.
  virtual void Set(void* ref, Object* object) const = 0;
  /// Stores a raw id (the loaders' placeholders for references not yet resolved).
  virtual void SetId(void* ref, ObjectId id) const = 0;
  bool HoldsSceneRefs() const override { return kind() != ValueKind::AssetRef; }

 private:
  std::type_index target_;
};

template <class T>
const ValueType* ValueTypeOf();

namespace detail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};

template <class T, class Base>
class Basic : public Base {
 public:
  using Base::Base;
  void* New() const override { return new T(); }
  void Delete(void* v) const override { delete static_cast<T*>(v); }
  void Assign(void* d, const void* s) const override { *static_cast<T*>(d) = *static_cast<const T*>(s); }
};

template <class T>
class IntOf : public Basic<T, IntValueType> {
 public:
  IntOf()
      : Basic<T, IntValueType>(typeid(T), static_cast<int64_t>(std::numeric_limits<T>::min()),
                               static_cast<uint64_t>(std::numeric_limits<T>::max())) {}
  int64_t Get(const void* v) const override { return static_cast<int64_t>(*static_cast<const T*>(v)); }
  void Set(void* v, int64_t x) const override { *static_cast<T*>(v) = static_cast<T>(x); }
};

template <class E>
class EnumOf : public Basic<E, EnumValueType> {
 public:
  EnumOf() : Basic<E, EnumValueType>(typeid(E)) {}
  int64_t Get(const void* v) const override { return static_cast<int64_t>(*static_cast<const E*>(v)); }
  void Set(void* v, int64_t x) const override { *static_cast<E*>(v) = static_cast<E>(x); }
};

template <class V>
class ListOf : public Basic<V, ListValueType> {
 public:
  ListOf() : Basic<V, ListValueType>(typeid(V), ValueTypeOf<typename V::value_type>()) {}
  std::size_t Size(const void* l) const override { return static_cast<const V*>(l)->size(); }
  void Resize(void* l, std::size_t n) const override { static_cast<V*>(l)->resize(n); }
  void* At(void* l, std::size_t i) const override { return &(*static_cast<V*>(l))[i]; }
};

template <class T>
class RefOf : public Basic<Ref<T>, RefValueType> {
 public:
  static constexpr ValueKind kKind = std::is_base_of_v<GameObject, T>   ? ValueKind::ObjectRef
                                     : std::is_base_of_v<Component, T> ? ValueKind::ComponentRef
                                                                       : ValueKind::AssetRef;
  RefOf() : Basic<Ref<T>, RefValueType>(kKind, typeid(Ref<T>), typeid(T)) {}
  ObjectId Id(const void* r) const override { return static_cast<const Ref<T>*>(r)->id(); }
  bool Accepts(const Object* o) const override { return o && dynamic_cast<const T*>(o) != nullptr; }
  void Set(void* r, Object* o) const override { *static_cast<Ref<T>*>(r) = Ref<T>(o ? dynamic_cast<T*>(o) : nullptr); }
  void SetId(void* r, ObjectId id) const override {
    // Ref<T> holds nothing but its id, so the two are pointer-interconvertible.
    static_assert(std::is_standard_layout_v<Ref<T>> && sizeof(Ref<T>) == sizeof(ObjectId));
    *reinterpret_cast<ObjectId*>(r) = id;
  }
};

template <class T>
class RecordOf : public Basic<T, RecordValueType> {
 public:
  RecordOf() : Basic<T, RecordValueType>(typeid(T)) {}
};

template <class T>
const ValueType* MakeValueType() {
  if constexpr (std::is_same_v<T, bool>) {
    static const Basic<T, ValueType> t(ValueKind::Bool, typeid(T));
    return &t;
  } else if constexpr (std::is_integral_v<T>) {
    static const IntOf<T> t;
    return &t;
  } else if constexpr (std::is_same_v<T, float>) {
    static const Basic<T, ValueType> t(ValueKind::Float, typeid(T));
    return &t;
  } else if constexpr (std::is_same_v<T, double>) {
    static const Basic<T, ValueType> t(ValueKind::Double, typeid(T));
    return &t;
  } else if constexpr (std::is_same_v<T, std::string>) {
    static const Basic<T, ValueType> t(ValueKind::String, typeid(T));
    return &t;
  } else if constexpr (std::is_same_v<T, Vec2>) {
    static const Basic<T, ValueType> t(ValueKind::Vec2, typeid(T));
    return &t;
  } else if constexpr (std::is_same_v<T, Vec3>) {
    static const Basic<T, ValueType> t(ValueKind::Vec3, typeid(T));
    return &t;
  } else if constexpr (std::is_same_v<T, Vec4>) {
    static const Basic<T, ValueType> t(ValueKind::Vec4, typeid(T));
    return &t;
  } else if constexpr (std::is_same_v<T, Quat>) {
    static const Basic<T, ValueType> t(ValueKind::Quat, typeid(T));
    return &t;
  } else if constexpr (std::is_same_v<T, Color>) {
    static const Basic<T, ValueType> t(ValueKind::Color, typeid(T));
    return &t;
  } else if constexpr (std::is_enum_v<T>) {
    static const EnumOf<T> t;
    return &t;
  } else if constexpr (IsVector<T>::value) {
    static const ListOf<T> t;
    return &t;
  } else if constexpr (IsRef<T>::value) {
    static const RefOf<typename IsRef<T>::Target> t;
    return &t;
  } else {
    static_assert(std::is_class_v<T> && !std::is_base_of_v<Object, T>,
                  "field types: bool, integers, float, double, std::string, Vec2/3/4, Quat, Color, enums, "
                  "std::vector, Ref<T> and registered records");
    static const RecordOf<T> t;
    return &t;
  }
}

}  // namespace detail

/// The value type descriptor of T (immutable; one per type).
template <class T>
const ValueType* ValueTypeOf() {
  return detail::MakeValueType<std::remove_cv_t<T>>();
}

/// One data field of a registered type: a member, or a property with getter and setter.
/// `owner` is always a pointer to the type that registered the field.
class FieldInfo {
 public:
  FieldInfo(std::string name, const ValueType* type) : name_(std::move(name)), type_(type) {}
  virtual ~FieldInfo() = default;
  const std::string& name() const { return name_; }
  const ValueType* type() const { return type_; }
  /// Address of the member inside its owner; null for a property.
  virtual void* Address(void* owner) const = 0;
  /// Copies the value into `out` (a value of type()).
  virtual void Get(const void* owner, void* out) const = 0;
  virtual void Set(void* owner, const void* value) const = 0;
  /// dst.field = src.field, without going through any text form.
  virtual void Copy(void* dst, const void* src) const = 0;

 private:
  std::string name_;
  const ValueType* type_;
};

namespace detail {

template <class T, class M>
class MemberField : public FieldInfo {
 public:
  MemberField(std::string name, M T::*member) : FieldInfo(std::move(name), ValueTypeOf<M>()), member_(member) {}
  void* Address(void* o) const override { return &(static_cast<T*>(o)->*member_); }
  void Get(const void* o, void* out) const override { *static_cast<M*>(out) = static_cast<const T*>(o)->*member_; }
  void Set(void* o, const void* v) const override { static_cast<T*>(o)->*member_ = *static_cast<const M*>(v); }
  void Copy(void* d, const void* s) const override { static_cast<T*>(d)->*member_ = static_cast<const T*>(s)->*member_; }

 private:
  M T::*member_;
};

template <class T, class V, class G, class S>
class PropertyField : public FieldInfo {
 public:
  PropertyField(std::string name, G get, S set)
      : FieldInfo(std::move(name), ValueTypeOf<V>()), get_(std::move(get)), set_(std::move(set)) {}
  void* Address(void*) const override { return nullptr; }
  void Get(const void* o, void* out) const override { *static_cast<V*>(out) = std::invoke(get_, *static_cast<const T*>(o)); }
  void Set(void* o, const void* v) const override { std::invoke(set_, *static_cast<T*>(o), *static_cast<const V*>(v)); }
  void Copy(void* d, const void* s) const override {
    std::invoke(set_, *static_cast<T*>(d), V(std::invoke(get_, *static_cast<const T*>(s))));
  }

 private:
  G get_;
  S set_;
};

}  // namespace detail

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
  bool HoldsSceneRefs() const;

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

namespace detail {
/// Record descriptor for a class type that is not a valid field type (components, data assets).
template <class T>
class ObjectRecordOf : public ValueType {
 public:
  ObjectRecordOf() : ValueType(ValueKind::Record, typeid(T)) {}
  void* New() const override { return nullptr; }
  void Delete(void*) const override {}
  void Assign(void*, const void*) const override {}
};
}  // namespace detail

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
