/*
 * Copies a tree of game objects with their components, and builds the Instantiate functions on
 * top. The copy is made in two passes: Copy walks the source and notes each original's id beside
 * its counterpart, then Remap uses those pairs to redirect references inside the tree. Remap has
 * to wait for the whole walk, because a field may refer to an object copied later. Instantiate
 * enters the finished copy into the scene last, so callbacks meet a complete tree.
 */
#include "data/TreeCopier.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "data/RefWalk.h"
#include "engine/Assets.h"
#include "engine/Instantiate.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/World.h"

namespace engine {

namespace {

// One copied component whose type holds references, kept so that Remap goes straight to the fields
// it must visit.
struct CopiedComponent {
  const TypeInfo* type;
  void* owner;  // the copy, as its registered type
};

class TreeCopier {
 public:
  TreeCopier(World& world, CopyMode mode) : world_(world), mode_(mode) { pairs_.reserve(64); }

  GameObject* Copy(const GameObject* src, Transform* parent, std::string name) {
    GameObject* dst = mode_ == CopyMode::Prototype ? world_.CreatePrototype(std::move(name), parent)
                                                   : world_.CreateDetached(std::move(name), parent);
    // Objects and components share this list, so a handle to either kind is remapped by the same
    // search.
    pairs_.push_back({src->id(), dst});
    dst->SetTag(src->tag());
    dst->SetLayer(src->layer());
    Transform* t = dst->transform();
    const Transform* st = src->transform();
    t->SetLocalPosition(st->localPosition());
    t->SetLocalRotation(st->localRotation());
    t->SetLocalScale(st->localScale());
    if (!src->activeSelf()) dst->SetActive(false);
    for (auto& c : src->components()) CopyComponent(c.get(), dst);
    for (Transform* child : st->children()) {
      const GameObject* sc = child->gameObject();
      // A child already marked for destruction is left out together with everything below it.
      if (sc->isPendingDestroy()) continue;
      Copy(sc, t, sc->name());
    }
    return dst;
  }

  /// Handles into the copied tree now point at the copy's counterparts.
  void Remap() {
    if (withRefs_.empty()) return;
    // A sorted list beats a hash map here: a template has tens of entries, and this
    // allocates nothing more.
    std::sort(pairs_.begin(), pairs_.end(), [](auto& a, auto& b) { return Less(a.first, b.first); });
    auto fn = [&](const RefValueType& rt, void* handle) {
      ObjectId id = rt.Id(handle);
      // The search gives the first pair not below the id, which may be a neighbour, hence the
      // equality test. With a pair for index 5, generation 1, a handle to exactly that id is
      // redirected; one to index 5, generation 2 finds no match and keeps its target, as do
      // handles to objects outside the tree.
      auto it = std::lower_bound(pairs_.begin(), pairs_.end(), id, [](auto& p, ObjectId v) { return Less(p.first, v); });
      if (it != pairs_.end() && it->first == id) rt.Set(handle, it->second);
    };
    for (auto& c : withRefs_) VisitFieldRefs(*c.type, c.owner, fn);
  }

 private:
  void CopyComponent(Component* src, GameObject* dst) {
    Registry& r = Registry::Instance();
    const TypeInfo* type = r.TypeOf(*src);
    // Without a registered component type there is nothing to create the copy with, so this
    // component is skipped and the rest of the object is still copied.
    if (!type || type->category() != TypeCategory::Component) {
      WarnUnregistered(*src);
      return;
    }
    std::unique_ptr<Component> made = type->CreateComponent();
    made->SetTypeName(&type->name());
    Component* copy = dst->AddComponent(std::move(made), type->callbackMask());
    // Set while the copy is still outside the scene, so a disabled component is already disabled
    // when the tree enters.
    if (!src->enabled()) copy->SetEnabled(false);
    void* to = type->FromComponent(copy);
    r.CopyFields(*type, type->FromComponent(src), to);
    pairs_.push_back({src->id(), copy});
    if (type->holdsSceneRefs()) withRefs_.push_back({type, to});
  }

  static void WarnUnregistered(const Component& c) {
    // Once per type: a pooled template would otherwise repeat it for every copy.
    static std::unordered_set<std::string> warned;
    if (warned.insert(c.typeName()).second)
      Log::Warning("DATA: component type {} is not registered, so copies of '{}' go without it", c.typeName(),
                   c.gameObject()->name());
  }

  static bool Less(ObjectId a, ObjectId b) {
    // Orders by slot index, then by generation. The sort and the search in Remap must both use
    // this order.
    return a.index != b.index ? a.index < b.index : a.generation < b.generation;
  }

  World& world_;
  CopyMode mode_;
  std::vector<std::pair<ObjectId, Object*>> pairs_;
  std::vector<CopiedComponent> withRefs_;
};

}  // namespace

GameObject* CopyTree(const GameObject* src, Transform* parent, CopyMode mode, std::string rootName, World& world) {
  TreeCopier copier(world, mode);
  GameObject* root = copier.Copy(src, parent, std::move(rootName));
  copier.Remap();
  return root;
}

GameObject* Instantiate(const GameObject* original, Transform* parent, std::string name) {
  if (!original) return nullptr;
  // The parent's world wins over the original's, since the copy is going to live under that
  // parent.
  World& world = parent ? *parent->gameObject()->world() : *original->world();
  bool prototype = parent && parent->gameObject()->isPrototype();
  if (name.empty()) name = original->name();
  GameObject* copy =
      CopyTree(original, parent, prototype ? CopyMode::Prototype : CopyMode::Detached, std::move(name), world);
  // A copy placed under a prototype becomes part of that prototype and must stay out of the scene.
  if (!prototype) world.EnterScene(copy);
  return copy;
}

GameObject* Instantiate(const Template* original, Transform* parent, std::string name) {
  if (!original || !original->root()) return nullptr;
  // An unnamed copy takes the template's own name here, not that of its root object.
  return Instantiate(original->root(), parent, name.empty() ? original->name() : std::move(name));
}

GameObject* Instantiate(std::string_view templateName, Transform* parent) {
  Template* t = Assets::Find<Template>(templateName);
  if (!t) {
    Log::Error("DATA: no template named '{}' to instantiate", templateName);
    return nullptr;
  }
  return Instantiate(t, parent);
}

}  // namespace engine
