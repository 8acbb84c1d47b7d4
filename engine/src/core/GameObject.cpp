/*
 * Ties a named object to its world, its transform and the components it owns. Activation is handed
 * to the world, and layer changes bump a counter shared by all objects.
 */
#include "engine/GameObject.h"

#include "core/LayerRevision.h"
#include "engine/World.h"

namespace engine {

GameObject::GameObject(World* world, std::string name, bool prototype)
    : world_(world), name_(std::move(name)), prototype_(prototype) {}

GameObject::~GameObject() {
  // Components go first, while their object is still whole.
  while (!components_.empty()) components_.pop_back();
}

GameObject* GameObject::parent() const {
  return transform_.parent() ? transform_.parent()->gameObject() : nullptr;
}

namespace {
uint64_t gLayerRevision = 1;
}

uint64_t ObjectLayerRevision() { return gLayerRevision; }

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) return;
  // Setting the same layer again leaves the revision alone, so a reader comparing revisions sees
  // no false change.
  if (layer_ != layer) ++gLayerRevision;
  layer_ = layer;
}

void GameObject::SetActive(bool active) { world_->SetActiveFlag(this, active); }

Component* GameObject::AddComponent(std::unique_ptr<Component> component, uint32_t callbackMask) {
  // Taken before the move, which leaves the unique_ptr empty.
  Component* raw = component.get();
  Attach(std::move(component), callbackMask);
  return raw;
}

void GameObject::Attach(std::unique_ptr<Component> c, uint32_t mask) {
  // Owner and mask are set before the world is told, so its handler finds them filled in.
  c->owner_ = this;
  c->callbackMask_ = mask;
  Component* raw = c.get();
  components_.push_back(std::move(c));
  world_->OnComponentAttached(raw);
}

}  // namespace engine
