#pragma once
// Engine-internal: how the registry creates, copies, reads and writes each C++ value type a
// registered field may hold. Game code never names these; Registry.h includes this header
// because registering a field instantiates the descriptor of the field's type.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Ref.h"

namespace engine {

class TypeInfo;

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
  virtual bool holdsSceneRefs() const { return false; }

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
  bool holdsSceneRefs() const override { return element_->holdsSceneRefs(); }

 private:
  const ValueType* element_;
};

/// A registered record (a plain struct of fields) held by value.
class RecordValueType : public ValueType {
 public:
  explicit RecordValueType(std::type_index t) : ValueType(ValueKind::Record, t) {}
  /// The registered record, or null while it is not registered.
  const TypeInfo* info() const;
  bool holdsSceneRefs() const override;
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
  bool holdsSceneRefs() const override { return kind() != ValueKind::AssetRef; }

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

}  // namespace engine
