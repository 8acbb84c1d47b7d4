#pragma once
// Visits every handle to a scene object or component inside registered values, for
// instantiation (remapping to the copy) and loading (resolving placeholders).
#include <functional>
#include <memory>

#include "engine/Registry.h"

namespace engine {

template <class F>
void VisitFieldRefs(const TypeInfo& info, void* owner, F& fn);

/// fn(const RefValueType&, void* handle) for each scene handle in `value`. Properties are
/// read, visited and written back.
template <class F>
void VisitSceneRefs(const ValueType* type, void* value, F& fn) {
  switch (type->kind()) {
    case ValueKind::ObjectRef:
    case ValueKind::ComponentRef: fn(*static_cast<const RefValueType*>(type), value); return;
    case ValueKind::List: {
      auto* list = static_cast<const ListValueType*>(type);
      if (!list->element()->holdsSceneRefs()) return;
      std::size_t n = list->Size(value);
      for (std::size_t i = 0; i < n; ++i) VisitSceneRefs(list->element(), list->At(value, i), fn);
      return;
    }
    case ValueKind::Record: {
      const TypeInfo* info = static_cast<const RecordValueType*>(type)->info();
      if (info && info->holdsSceneRefs()) VisitFieldRefs(*info, value, fn);
      return;
    }
    default: return;
  }
}

template <class F>
void VisitFieldRefs(const TypeInfo& info, void* owner, F& fn) {
  info.ForEachField(owner, [&](const FieldInfo& f, void* o) {
    const ValueType* vt = f.type();
    if (!vt->holdsSceneRefs()) return;
    if (void* address = f.Address(o)) return VisitSceneRefs(vt, address, fn);
    std::unique_ptr<void, std::function<void(void*)>> temp(vt->New(), [vt](void* p) { vt->Delete(p); });
    f.Get(o, temp.get());
    VisitSceneRefs(vt, temp.get(), fn);
    f.Set(o, temp.get());
  });
}

}  // namespace engine
