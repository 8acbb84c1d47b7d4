#pragma once
#include <cstdint>
#include <string>

#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;

/// Which every-frame callbacks a component type overrides; idle components cost nothing per frame.
enum CallbackMask : uint32_t {
  kCallsUpdate = 1u << 0,
  kCallsLateUpdate = 1u << 1,
  kCallsFixedUpdate = 1u << 2,
};

/// Behaviour attached to a scene object. Callbacks follow the engine's frame order;
/// all of them are optional overrides.
class Component : public Object {
 public:
  ~Component() override;

  GameObject* gameObject() const { return owner_; }
  Transform* transform() const;
  /// Type name used in logs and data (the registered name when there is one).
  const std::string& typeName() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  /// Enabled, and its object active in the hierarchy.
  bool isActiveAndEnabled() const;

  /// Runs the routine's body at once up to its first wait; the routine stops with
  /// this component's object being deactivated or destroyed.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  // Lifecycle callbacks, in the engine's frame order.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Physics and input callbacks.
  virtual void OnTriggerEnter(Collider* /*other*/) {}
  virtual void OnTriggerStay(Collider* /*other*/) {}
  virtual void OnTriggerExit(Collider* /*other*/) {}
  virtual void OnTap() {}
  virtual void OnParticleSystemStopped() {}
  /// Reads the assets the component names only by name (clips, controllers, noise) when
  /// the template or scene that holds it is read, so their first use does not read files
  /// in the middle of a frame. Not called on copies: they share the template's assets.
  virtual void PreloadAssets() {}

  bool awoken() const { return awoken_; }
  bool started() const { return started_; }
  uint32_t callbackMask() const { return callbackMask_; }
  /// Set by the component registry so logs and data use the registered name.
  void SetTypeName(const std::string* name);

 protected:
  Component() = default;

 private:
  friend class GameObject;
  friend class World;
  GameObject* owner_ = nullptr;
  const std::string* typeName_ = nullptr;
  uint32_t callbackMask_ = 0;
  uint64_t startFrame_ = 0;  // first frame whose start step may start it
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
  bool queuedForStart_ = false;
  bool destroyed_ = false;
};

/// Mask of the per-frame callbacks that T overrides, found at compile time.
template <class T>
constexpr uint32_t CallbackMaskOf() {
  uint32_t m = 0;
  if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= kCallsUpdate;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= kCallsLateUpdate;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) m |= kCallsFixedUpdate;
  return m;
}

}  // namespace engine
