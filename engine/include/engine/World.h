#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"

namespace engine {

/// Owns every scene object and runs their lifecycle callbacks. Objects created or
/// destroyed while the frame walks the scene join or leave at fixed points: new
/// components start in the next frame, destroyed objects go at the end of the frame.
class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  /// A new, active scene object (a root unless parent is given). Its components get
  /// their creation callbacks as they are added.
  GameObject* CreateObject(std::string name, Transform* parent = nullptr);
  /// A template prototype: outside every scene, no callbacks ever.
  GameObject* CreatePrototype(std::string name, Transform* parent = nullptr);
  /// An object being built (instantiation, scene load): in the scene but receiving no
  /// callbacks until EnterScene is called on its root.
  GameObject* CreateDetached(std::string name, Transform* parent = nullptr);
  /// Makes a detached tree part of the scene and runs the creation callbacks of every
  /// component active in the hierarchy, in hierarchy order.
  void EnterScene(GameObject* root);

  /// Removal at the end of the current frame (of the next one between frames);
  /// until then the object still exists. Children go too.
  void Destroy(GameObject* object);
  void Destroy(Component* component);
  /// Removal now, with OnDisable/OnDestroy. Not for use while the frame walks lists
  /// that hold the object (scene activation and teardown use it).
  void DestroyImmediate(GameObject* object);
  /// Destroys every root that is not persistent, at once.
  void DestroyNonPersistent();

  const std::vector<GameObject*>& roots() const { return roots_; }
  /// First object active in the hierarchy with this name ("a/b" walks a path from a root).
  GameObject* Find(std::string_view name) const;
  /// Scene-wide first active and enabled component of type T.
  template <class T>
  T* FindObjectOfType() const {
    for (GameObject* r : roots_) {
      if (r->isPrototype()) continue;
      if (T* t = r->GetComponentInChildren<T>(false)) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType() const {
    std::vector<T*> out;
    for (GameObject* r : roots_) {
      if (r->isPrototype()) continue;
      auto v = r->GetComponentsInChildren<T>(false);
      out.insert(out.end(), v.begin(), v.end());
    }
    return out;
  }
  std::size_t objectCount() const { return objects_.size(); }
  uint64_t frame() const { return frame_; }

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;
  friend struct WorldFrame;  // the frame loop's steps, engine-internal
  struct Entry {
    Component* component;
    ObjectId id;
    Component* Live() const { return Object::Resolve(id) == component ? component : nullptr; }
  };
  enum class Phase { Between, Activation, Body };
  void OnReparented(GameObject* o, bool wasRoot);
  void RefreshActive(GameObject* o);
  void SetActiveFlag(GameObject* o, bool active);
  void Callback(Component* c, const char* name, void (Component::*fn)());
  void Kill(GameObject* o);
  bool InTreeBeingKilled(GameObject* o) const;
  void Unlink(GameObject* o);
  void DeleteTree(GameObject* o);
  GameObject* Make(std::string name, Transform* parent, bool prototype, bool detached);
  void OnComponentAttached(Component* c);
  void OnEnabledChanged(Component* c);
  void Activate(Component* c);
  void EnableComponent(Component* c);
  void DisableComponent(Component* c);
  void QueueStart(Component* c);
  void AddRoot(GameObject* o);
  void RemoveRoot(GameObject* o);
  void RemoveComponentNow(Component* c);
  void CompactLists();
  void RunList(std::vector<Entry>& list, const char* name, void (Component::*fn)());
  void BeginFrame(uint64_t frame);
  void RunFixedUpdate();
  void RunStart();
  void RunUpdate();
  void RunLateUpdate();
  void EndFrame();
  void FlushDestroyed();

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
  std::vector<GameObject*> prototypeRoots_;
  std::vector<Entry> startQueue_;
  std::vector<Entry> updateList_, lateList_, fixedList_;
  std::vector<Ref<GameObject>> pendingObjects_;
  std::vector<Ref<Component>> pendingComponents_;
  uint64_t frame_ = 0;
  Phase phase_ = Phase::Between;
  bool listsDirty_ = false;
  std::vector<GameObject*> killing_;  // roots whose destroy callbacks are running
};

}  // namespace engine
