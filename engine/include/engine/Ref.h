#pragma once
#include <type_traits>
#include <typeinfo>

#include "engine/Error.h"
#include "engine/Object.h"

namespace engine {

[[noreturn]] void ThrowEmptyRef(const char* typeName);

/// Weak handle to an engine object. Reads as empty once the target is destroyed;
/// dereferencing an empty handle raises EngineError instead of touching freed memory.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : id_(target ? static_cast<const Object*>(target)->id() : ObjectId{}) {}
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
  Ref(const Ref<U>& other) : Ref(other.Get()) {}

  /// The target, or null when empty.
  T* Get() const {
    Object* o = Object::Resolve(id_);
    return o ? static_cast<T*>(o) : nullptr;
  }
  T* operator->() const { return Checked(); }
  T& operator*() const { return *Checked(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool empty() const { return Get() == nullptr; }
  ObjectId id() const { return id_; }
  void Reset() { id_ = {}; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.id_ == b.id_; }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

 private:
  T* Checked() const {
    T* p = Get();
    if (!p) ThrowEmptyRef(typeid(T).name());
    return p;
  }
  ObjectId id_;
};

}  // namespace engine
