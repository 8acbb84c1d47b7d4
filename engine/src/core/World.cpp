/*
 * Owns the game objects and drives the lifecycle callbacks of their components. Activation runs
 * Awake once, then OnEnable, and queues Start; RunStart takes due components from the queue and
 * enters them in the per-callback lists that the update steps walk. Prototypes and detached
 * objects share the same storage but are passed over when callbacks are due. Destroy only records
 * a request; EndFrame carries it out and then drops dead entries from the lists. The frame number
 * and phase decide when a queued Start runs, so BeginFrame has to come before a frame's other
 * steps.
 */
#include "engine/World.h"

#include <algorithm>

#include "core/Assert.h"
#include "core/RoutineScheduler.h"
#include "engine/Engine.h"
#include "engine/Error.h"

namespace engine {

World::World() = default;

World::~World() {
  // Tear down without callbacks: the game is gone, only memory is released.
  auto roots = roots_;
  // DeleteTree takes each root out of the member list, so the loop walks a copy.
  for (GameObject* r : roots) DeleteTree(r);
  auto protos = prototypeRoots_;
  for (GameObject* r : protos) DeleteTree(r);
}

GameObject* World::Make(std::string name, Transform* parent, bool prototype, bool detached) {
  auto obj = std::unique_ptr<GameObject>(new GameObject(this, std::move(name), prototype));
  GameObject* raw = obj.get();
  // The size before the push is the slot the object will take: with three objects stored, the new
  // one gets index 3. DeleteTree uses it to find the entry without a search.
  raw->worldIndex_ = objects_.size();
  raw->detached_ = detached;
  objects_.push_back(std::move(obj));
  if (parent) {
    GameObject* p = parent->gameObject();
    // A child takes over its parent's prototype and detached state whatever the caller asked for,
    // so an object made inside a prototype gets no callbacks.
    raw->prototype_ = raw->prototype_ || p->prototype_;
    raw->detached_ = raw->detached_ || p->detached_;
    raw->transform_.parent_ = parent;
    parent->children_.push_back(&raw->transform_);
    raw->activeInHierarchy_ = p->activeInHierarchy_;
  } else {
    AddRoot(raw);
  }
  return raw;
}

GameObject* World::CreateObject(std::string name, Transform* parent) { return Make(std::move(name), parent, false, false); }
GameObject* World::CreatePrototype(std::string name, Transform* parent) { return Make(std::move(name), parent, true, false); }
GameObject* World::CreateDetached(std::string name, Transform* parent) { return Make(std::move(name), parent, false, true); }

void World::AddRoot(GameObject* o) { (o->prototype_ ? prototypeRoots_ : roots_).push_back(o); }

void World::RemoveRoot(GameObject* o) {
  // The flag picks the list as in AddRoot, so it must not change while the object is a root, or
  // the erase would miss it and leave its pointer behind.
  auto& v = o->prototype_ ? prototypeRoots_ : roots_;
  v.erase(std::remove(v.begin(), v.end(), o), v.end());
}

// The detached flags are cleared first because RefreshActive holds callbacks back while they are
// set. The second walk reaches objects whose active state did not change; those already activated
// are not called twice, since Activate checks its flags.
void World::EnterScene(GameObject* root) {
  root->VisitTree(true, [](GameObject* o) { o->detached_ = false; });
  RefreshActive(root);
  // Creation callbacks in hierarchy order; a callback may add objects, so walk by index.
  std::vector<Ref<GameObject>> order;
  root->VisitTree(false, [&](GameObject* o) { order.emplace_back(o); });
  // An earlier object's callback may delete a later one, whose Ref then gives null.
  for (auto& ref : order) {
    GameObject* o = ref.Get();
    if (!o || !o->activeInHierarchy_) continue;
    for (std::size_t i = 0; i < o->components_.size(); ++i) Activate(o->components_[i].get());
  }
}

void World::Callback(Component* c, const char* name, void (Component::*fn)()) {
  Guarded(c, name, [&] { (c->*fn)(); });
}

void World::OnComponentAttached(Component* c) {
  GameObject* o = c->owner_;
  // Nothing is lost by returning here: EnterScene or RefreshActive activates the component once
  // its object is ready.
  if (o->prototype_ || o->detached_ || !o->activeInHierarchy_) return;
  Activate(c);
}

// Awake depends only on the object being active, so a disabled component still gets it; its
// OnEnable then waits for OnEnabledChanged.
void World::Activate(Component* c) {
  Ref<Component> alive(c);
  if (!c->awoken_) {
    // Set before the call, so that an activation triggered from inside Awake does not run it
    // again.
    c->awoken_ = true;
    Callback(c, "Awake", &Component::Awake);
    if (!alive) return;
  }
  // Checked after Awake, which may have disabled the component, deactivated its object or already
  // caused OnEnable to run.
  if (c->destroyed_ || !c->enabled_ || c->enabledCalled_ || !c->owner_->activeInHierarchy_) return;
  EnableComponent(c);
}

void World::EnableComponent(Component* c) {
  // Set before the callback, so a component that disables itself in OnEnable still gets the
  // matching OnDisable.
  c->enabledCalled_ = true;
  Ref<Component> alive(c);
  Callback(c, "OnEnable", &Component::OnEnable);
  if (alive && !c->started_) QueueStart(c);
}

void World::DisableComponent(Component* c) {
  c->enabledCalled_ = false;
  Callback(c, "OnDisable", &Component::OnDisable);
}

void World::OnEnabledChanged(Component* c) {
  GameObject* o = c->owner_;
  if (o->prototype_ || o->detached_ || !o->activeInHierarchy_) return;
  if (c->enabled_) {
    if (!c->awoken_) Activate(c);
    else if (!c->enabledCalled_) EnableComponent(c);
  } else if (c->enabledCalled_) {
    DisableComponent(c);
  }
}

void World::QueueStart(Component* c) {
  // A component waits in the queue once, however often it is toggled. Queued during the activation
  // of frame 7 it gets start frame 7; queued later in that frame it gets 8.
  if (c->queuedForStart_) return;
  c->queuedForStart_ = true;
  // Components born during a frame start in the next one; those built while a scene
  // activates at the start of a frame start in that frame.
  c->startFrame_ = phase_ == Phase::Activation ? frame_ : frame_ + 1;
  startQueue_.push_back({c, c->id()});
}

void World::SetActiveFlag(GameObject* o, bool active) {
  if (o->activeSelf_ == active) return;
  o->activeSelf_ = active;
  RefreshActive(o);
}

// Works from the top down, since each object reads its parent's settled state. If the result is
// unchanged, the subtree is unaffected and the walk stops there.
void World::RefreshActive(GameObject* o) {
  GameObject* p = o->parent();
  bool now = o->activeSelf_ && (!p || p->activeInHierarchy_);
  if (now == o->activeInHierarchy_) return;
  o->activeInHierarchy_ = now;
  bool callbacks = !o->prototype_ && !o->detached_;
  Ref<GameObject> alive(o);
  if (callbacks) {
    if (now) {
      // A callback may delete the object or deactivate it again, so both are checked before each
      // component.
      for (std::size_t i = 0; i < o->components_.size() && alive && o->activeInHierarchy_; ++i)
        Activate(o->components_[i].get());
    } else {
      for (std::size_t i = 0; i < o->components_.size() && alive; ++i) {
        Component* c = o->components_[i].get();
        if (c->enabledCalled_) DisableComponent(c);
        if (Engine* e = Engine::Current()) e->routines().StopAllOf(c);
      }
    }
  }
  if (!alive) return;
  // Children read the object's current state, not the one computed above, because a callback may
  // have flipped it meanwhile.
  for (std::size_t i = 0; i < o->transform_.children_.size(); ++i)
    RefreshActive(o->transform_.children_[i]->gameObject());
}

// The caller passes whether the object was a root before the move, as the parent link already
// shows the new place. The active state is refreshed because the new parent may be inactive.
void World::OnReparented(GameObject* o, bool wasRoot) {
  bool isRoot = o->transform_.parent_ == nullptr;
  if (wasRoot && !isRoot) RemoveRoot(o);
  if (!wasRoot && isRoot) AddRoot(o);
  RefreshActive(o);
}

void World::Destroy(GameObject* object) {
  if (!object || object->pendingDestroy_) return;
  object->pendingDestroy_ = true;
  pendingObjects_.emplace_back(object);
}

void World::Destroy(Component* component) {
  // A waiting component carries no mark and can be queued twice; once the first entry removes it,
  // the second Ref is empty.
  if (!component || component->destroyed_) return;
  pendingComponents_.emplace_back(component);
}

void World::FlushDestroyed() {
  // OnDestroy may destroy more; loop until nothing is left.
  while (!pendingObjects_.empty() || !pendingComponents_.empty()) {
    // The requests move to a local list because callbacks may append to the member while it is
    // being walked.
    auto comps = std::move(pendingComponents_);
    pendingComponents_.clear();
    for (auto& ref : comps)
      if (Component* c = ref.Get()) RemoveComponentNow(c);
    auto objs = std::move(pendingObjects_);
    pendingObjects_.clear();
    for (auto& ref : objs)
      if (GameObject* o = ref.Get()) DestroyImmediate(o);
  }
}

void World::RemoveComponentNow(Component* c) {
  // Set first, so a Destroy call from the callbacks below is ignored. Routines are stopped after
  // OnDestroy, which ends those it started as well.
  c->destroyed_ = true;
  if (c->enabledCalled_) DisableComponent(c);
  if (c->awoken_) Callback(c, "OnDestroy", &Component::OnDestroy);
  if (Engine* e = Engine::Current()) e->routines().StopAllOf(c);
  auto& v = c->owner_->components_;
  // Searched only now, because the callbacks may have added or removed components.
  auto it = std::find_if(v.begin(), v.end(), [c](auto& p) { return p.get() == c; });
  if (it != v.end()) v.erase(it);
  listsDirty_ = true;
}

void World::Kill(GameObject* o) {
  // Callbacks first, for the whole subtree, while every object still exists.
  bool callbacks = !o->prototype_ && !o->detached_;
  // A stack, because an OnDestroy callback may destroy another tree while this one is still being
  // walked.
  killing_.push_back(o);
  o->VisitTree(true, [&](GameObject* g) {
    g->pendingDestroy_ = true;
    for (std::size_t i = 0; i < g->components_.size(); ++i) {
      Component* c = g->components_[i].get();
      c->destroyed_ = true;
      if (Engine* e = Engine::Current()) e->routines().StopAllOf(c);
      if (!callbacks) continue;
      if (c->enabledCalled_) DisableComponent(c);
      if (c->awoken_) Callback(c, "OnDestroy", &Component::OnDestroy);
    }
  });
  killing_.pop_back();
}

bool World::InTreeBeingKilled(GameObject* o) const {
  for (GameObject* root : killing_)
    for (Transform* t = &o->transform_; t; t = t->parent())
      if (t->gameObject() == root) return true;
  return false;
}

void World::Unlink(GameObject* o) {
  if (o->transform_.parent_) o->transform_.Detach();
  else RemoveRoot(o);
}

void World::DeleteTree(GameObject* o) {
  Unlink(o);
  // Collected before anything is deleted, then deleted from the back, so children go before their
  // parents.
  std::vector<GameObject*> all;
  o->VisitTree(true, [&](GameObject* g) { all.push_back(g); });
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    GameObject* g = *it;
    g->transform_.children_.clear();
    std::size_t idx = g->worldIndex_;
    ENGINE_ASSERT(objects_[idx].get() == g, "an object's world index names its own entry");
    // The last object fills the gap: with five stored and index 1 leaving, the object from slot 4
    // moves to slot 1 and its index is corrected. The order of objects_ is therefore not stable.
    std::swap(objects_[idx], objects_.back());
    objects_[idx]->worldIndex_ = idx;
    objects_.pop_back();  // deletes g
  }
  listsDirty_ = true;
}

void World::DestroyImmediate(GameObject* object) {
  if (!object) return;
  // The destroy walk of that tree is running its callbacks over the very children lists this
  // would cut; Destroy (end of frame) is the way from there.
  ENGINE_ASSERT(!InTreeBeingKilled(object), "DestroyImmediate must not reach into a tree being destroyed");
  Ref<GameObject> alive(object);
  Kill(object);
  if (alive) DeleteTree(object);
}

void World::DestroyNonPersistent() {
  auto roots = roots_;
  std::vector<Ref<GameObject>> doomed;
  for (GameObject* r : roots)
    if (!r->persistent_) doomed.emplace_back(r);
  for (auto& ref : doomed)
    if (GameObject* o = ref.Get()) DestroyImmediate(o);
}

GameObject* World::Find(std::string_view name) const {
  // For "Ship/Gun", an active root named Ship is searched for "Gun". Without a slash the name may
  // match at any depth, and the first root in the list that holds a match wins.
  if (auto slash = name.find('/'); slash != std::string_view::npos) {
    std::string_view first = name.substr(0, slash);
    for (GameObject* r : roots_)
      if (r->activeInHierarchy_ && r->name_ == first)
        if (Transform* t = r->transform_.Find(name.substr(slash + 1)); t && t->gameObject()->activeInHierarchy_)
          return t->gameObject();
    return nullptr;
  }
  GameObject* found = nullptr;
  for (GameObject* r : roots_) {
    r->VisitTree(false, [&](GameObject* o) {
      if (!found && o->name_ == name) found = o;
    });
    if (found) return found;
  }
  return nullptr;
}

void World::BeginFrame(uint64_t frame) {
  frame_ = frame;
  phase_ = Phase::Activation;
}

void World::RunList(std::vector<Entry>& list, const char* name, void (Component::*fn)()) {
  // Entries appended during the walk belong to later frames.
  const std::size_t n = list.size();
  for (std::size_t i = 0; i < n; ++i) {
    // State is read just before each call, so a component disabled earlier in the same walk is
    // skipped.
    Component* c = list[i].Live();
    if (c && c->enabled_ && c->owner_->activeInHierarchy_ && !c->destroyed_) Callback(c, name, fn);
  }
}

void World::RunFixedUpdate() { RunList(fixedList_, "FixedUpdate", &Component::FixedUpdate); }
void World::RunUpdate() { RunList(updateList_, "Update", &Component::Update); }
void World::RunLateUpdate() { RunList(lateList_, "LateUpdate", &Component::LateUpdate); }

void World::RunStart() {
  std::vector<Entry> queue;
  // Components queued by a Start callback land in the emptied member and are not seen by this
  // walk.
  queue.swap(startQueue_);
  for (std::size_t i = 0; i < queue.size(); ++i) {
    Component* c = queue[i].Live();
    if (!c) continue;
    if (c->startFrame_ > frame_) {
      startQueue_.push_back(queue[i]);
      continue;
    }
    // Cleared before the test below, or a component disabled at this moment could never be queued
    // again.
    c->queuedForStart_ = false;
    if (c->started_ || !c->isActiveAndEnabled() || c->destroyed_) continue;  // re-queued when enabled again
    c->started_ = true;
    Entry e{c, c->id()};
    // Entered before Start runs; as Start precedes Update in a frame, the first Update follows in
    // the same frame.
    if (c->callbackMask_ & kCallsUpdate) updateList_.push_back(e);
    if (c->callbackMask_ & kCallsLateUpdate) lateList_.push_back(e);
    if (c->callbackMask_ & kCallsFixedUpdate) fixedList_.push_back(e);
    Callback(c, "Start", &Component::Start);
  }
}

void World::CompactLists() {
  // Live is asked first, because the pointer may be used only while the component exists.
  auto dead = [](const Entry& e) { return e.Live() == nullptr || e.component->destroyed_; };
  for (auto* list : {&updateList_, &lateList_, &fixedList_, &startQueue_})
    list->erase(std::remove_if(list->begin(), list->end(), dead), list->end());
  listsDirty_ = false;
}

void World::EndFrame() {
  // Flushing comes first because it is what marks the lists dirty.
  FlushDestroyed();
  if (listsDirty_) CompactLists();
  phase_ = Phase::Between;
}

}  // namespace engine
