#pragma once
// Engine-internal: one registered field (a data member, or a property read and written
// through a getter and a setter). Registry.h includes this header because its Field and
// Property builders instantiate these templates.
#include <functional>
#include <string>
#include <utility>

#include "engine/detail/ValueTypes.h"

namespace engine {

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

}  // namespace engine
