#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Transform.h"

namespace engine {

class World;

/// A node of the scene: name, tag, layer, active flag, transform and components.
/// Create through World (or engine::CreateObject); never delete directly, Destroy instead.
class GameObject : public Object {
 public:
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  /// Layers 0..31; the physics layer re-filters colliders on change.
  void SetLayer(int layer);

  Transform* transform() { return &transform_; }
  const Transform* transform() const { return &transform_; }
  GameObject* parent() const;

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  /// Outside every scene (a template's prototype): gets no callbacks.
  bool isPrototype() const { return prototype_; }
  /// Survives scene loads together with everything below it.
  bool persistent() const { return persistent_; }
  void SetPersistent(bool persistent) { persistent_ = persistent; }
  bool isPendingDestroy() const { return pendingDestroy_; }
  World* world() const { return world_; }

  template <class T>
  T* AddComponent() {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>();
    T* raw = c.get();
    Attach(std::move(c), CallbackMaskOf<T>());
    return raw;
  }
  /// Adds a component made elsewhere (the registry's factories).
  Component* AddComponent(std::unique_ptr<Component> component, uint32_t callbackMask);

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
    return nullptr;
  }
  template <class T>
  T* GetOrAddComponent() {
    if (T* t = GetComponent<T>()) return t;
    return AddComponent<T>();
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
    return out;
  }
  /// This object first, then its children depth-first; without includeInactive only
  /// objects active in the hierarchy count.
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) {
    std::vector<T*> out;
    VisitTree(includeInactive, [&](GameObject* o) {
      for (auto& c : o->components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
    });
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) {
    auto all = GetComponentsInChildren<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
  }
  template <class T>
  T* GetComponentInParent() {
    for (GameObject* o = this; o; o = o->parent())
      if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  /// Calls fn for this object and its descendants in hierarchy order.
  template <class F>
  void VisitTree(bool includeInactive, F&& fn) {
    if (!includeInactive && !activeInHierarchy_) return;
    fn(this);
    for (std::size_t i = 0; i < transform_.children().size(); ++i)
      transform_.children()[i]->gameObject()->VisitTree(includeInactive, fn);
  }

 private:
  friend class World;
  friend class Transform;
  GameObject(World* world, std::string name, bool prototype);
  void Attach(std::unique_ptr<Component> c, uint32_t mask);
  void RefreshActiveInHierarchy();

  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  Transform transform_{this};
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool prototype_ = false;
  bool persistent_ = false;
  bool pendingDestroy_ = false;
  bool detached_ = false;  // being built: no callbacks until it enters the scene
  std::size_t worldIndex_ = 0;
};

}  // namespace engine
