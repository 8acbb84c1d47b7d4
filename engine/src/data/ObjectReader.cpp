/*
 * Builds objects from JSON in three steps that share one list of touched components. Read and
 * ApplyKeys call each other down the tree, creating objects and applying their keys, while
 * references to other objects wait in `pending_` as numbered placeholders. ResolveRefs then
 * replaces the placeholders, once all roots and their children exist, and PreloadAssets comes last
 * because it empties the list that ResolveRefs walks. Bad data is reported through the context
 * with the place it stands at, and reading goes on with the next key, entry or child.
 */
#include "data/ObjectReader.h"

#include <algorithm>
#include <unordered_map>

#include "data/JsonText.h"
#include "data/ObjectPaths.h"
#include "data/RefWalk.h"
#include "engine/Assets.h"
#include "engine/Layers.h"
#include "engine/World.h"

namespace engine {

namespace {

// Objects from `t` up to its root: the depth of an object placed under `t`, less one.
int DepthOf(const Transform* t) {
  int depth = 0;
  for (; t; t = t->parent()) ++depth;
  return depth;
}

// Levels of the tree under and including `t`; trees read from data are bounded, so the
// recursion is too.
int HeightOf(const Transform* t) {
  int below = 0;
  for (const Transform* c : t->children()) below = std::max(below, HeightOf(c));
  return below + 1;
}

// Compares the exact text, so a tag that differs only in case counts as unknown.
bool IsKnownTag(const std::string& tag) {
  const std::vector<std::string>& tags = Layers::Tags();
  return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

}  // namespace

ObjectReader::ObjectReader(World& world, AssetDatabase& assets, std::string file, CopyMode mode)
    : world_(world), assets_(assets), mode_(mode) {
  ctx_.file = std::move(file);
  ctx_.assets = &assets;
  // The context points into this very object, so a reader has to stay where it was constructed
  // while it is in use.
  ctx_.pendingRefs = &pending_;
}

// The mode given to the constructor decides how every object of the file is made, and the same
// mode is handed to CopyTree for template instances.
GameObject* ObjectReader::Create(std::string name, Transform* parent) {
  return mode_ == CopyMode::Prototype ? world_.CreatePrototype(std::move(name), parent)
                                      : world_.CreateDetached(std::move(name), parent);
}

// The name comes from "name" if that is a text, else from the template if no "name" key is
// present, else from `defaultName`. It is settled before the object exists so that problem
// messages can already use it. Null is returned for a description that is no object and for the
// nesting limits; other mistakes still yield an object.
GameObject* ObjectReader::Read(const Json& j, Transform* parent, const std::string& defaultName,
                               const std::string& parentPlace) {
  auto placeOf = [&](const std::string& name) { return parentPlace.empty() ? name : parentPlace + "/" + name; };
  if (!j.is_object()) {
    ctx_.Problem(placeOf(defaultName), "expected an object description, got {}", Describe(j));
    return nullptr;
  }
  std::string name = defaultName;
  if (auto it = j.find("name"); it != j.end() && it->is_string()) name = it->get<std::string>();
  // Every tree built from data stays within the nesting limit of its text, so nothing
  // that walks a tree recursively (copies, writes, visits) runs out of stack.
  const int depth = DepthOf(parent);
  if (depth >= kMaxJsonDepth) {
    ctx_.Problem(placeOf(name), "objects nested deeper than {} levels; this one is left out", kMaxJsonDepth);
    return nullptr;
  }

  GameObject* obj = nullptr;
  bool instance = false;
  if (auto it = j.find("template"); it != j.end()) {
    std::string templateName = it->is_string() ? it->get<std::string>() : std::string();
    if (j.find("name") == j.end() && !templateName.empty()) name = templateName;
    // Tested before the lookup below, so that a chain of templates naming further templates ends
    // here with a message instead of going one level deeper.
    if (!templateName.empty() && assets_.templatesLoading() >= kMaxJsonDepth) {
      ctx_.Problem(placeOf(name), "templates inside templates deeper than {} levels; '{}' is left out", kMaxJsonDepth,
                   templateName);
      return nullptr;
    }
    Template* t = templateName.empty() ? nullptr : assets_.Find<Template>(templateName);
    if (!it->is_string()) {
      ctx_.Problem(placeOf(name), "expected a template name, got {}", Describe(*it));
    } else if (!t || !t->root()) {
      // This problem, like a wrong value type or a template that contains itself, leaves `obj`
      // null without returning. A plain object is then made in its place and keeps the keys and
      // children written here.
      ctx_.Problem(placeOf(name), "no template named '{}'{}", templateName, assets_.WhyMissing(templateName));
    } else if (assets_.IsLoading(t)) {
      // A template still being loaded can only turn up here when its own description leads back to
      // it, so copying it would take an unfinished tree.
      ctx_.Problem(placeOf(name), "the template '{}' contains itself", templateName);
    } else if (depth + HeightOf(t->root()->transform()) > kMaxJsonDepth) {
      // With three objects from the parent up to its root and a template two levels high, the
      // deepest copy stands on level 5; that sum has to stay within the limit before anything is
      // copied.
      ctx_.Problem(placeOf(name), "the template '{}' here nests objects deeper than {} levels; left out", templateName,
                   kMaxJsonDepth);
      return nullptr;
    } else {
      obj = CopyTree(t->root(), parent, mode_, name, world_);
      instance = true;
    }
  }
  if (!obj) obj = Create(name, parent);
  // Only parentless objects become roots; children are reached by walking down from these.
  if (!parent) AddRoot(obj);
  // Keys are applied after the copy, so what the description says wins over what the template
  // brought along.
  ApplyKeys(obj, j, placeOf(name), instance);
  return obj;
}

// The object is not added to the roots here; the caller has to do that with AddRoot if paths are
// to start from it. A "template" key is reported, yet the remaining keys still apply.
void ObjectReader::ReadInto(GameObject* obj, const Json& j, const std::string& place) {
  if (!j.is_object()) return ctx_.Problem(place, "expected an object description, got {}", Describe(j));
  if (j.contains("template")) ctx_.Problem(place, "a template's root cannot itself be a template instance");
  ApplyKeys(obj, j, place, false);
}

void ObjectReader::ApplyKeys(GameObject* obj, const Json& j, const std::string& place, bool instance) {
  // Children and overrides call this method again for other objects, so the owner is put back at
  // the end; otherwise later keys of this object would be read with the wrong owner.
  GameObject* previousOwner = ctx_.owner;
  ctx_.owner = obj;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    const Json& v = *it;
    std::string at = place + " " + key;
    if (key == "name") {
      if (!v.is_string()) ctx_.Problem(at, "expected a text, got {}", Describe(v));
      else obj->SetName(v.get<std::string>());
    } else if (key == "tag") {
      if (!v.is_string()) ctx_.Problem(at, "expected a text, got {}", Describe(v));
      else if (!IsKnownTag(v.get<std::string>()))
        ctx_.Problem(at, "no tag named {} (project.json lists the tags); the tag stays '{}'", v.dump(), obj->tag());
      else obj->SetTag(v.get<std::string>());
    } else if (key == "layer") {
      // Stays -1 for a value that is neither a text nor a whole number from 0 to kLayerCount - 1,
      // so one test below covers every bad form and the object keeps its layer.
      int layer = -1;
      if (v.is_string()) layer = Layers::NameToLayer(v.get<std::string>());
      else if (v.is_number_integer() && v.get<int64_t>() >= 0 && v.get<int64_t>() < kLayerCount)
        layer = static_cast<int>(v.get<int64_t>());
      if (layer < 0) ctx_.Problem(at, "no layer named {} (project.json names the layers)", v.dump());
      else obj->SetLayer(layer);
    } else if (key == "active") {
      if (!v.is_boolean()) ctx_.Problem(at, "expected true or false, got {}", Describe(v));
      else obj->SetActive(v.get<bool>());
    } else if (key == "persistent") {
      if (!v.is_boolean()) ctx_.Problem(at, "expected true or false, got {}", Describe(v));
      else obj->SetPersistent(v.get<bool>());
    } else if (key == "position" || key == "scale") {
      Transform* t = obj->transform();
      Vec3 p = key == "position" ? t->localPosition() : t->localScale();
      // A rise in the problem count is how a failed ReadValue shows. The value is read into a
      // local copy and set only if the count stood still, so a half-read vector never reaches the
      // transform.
      int before = ctx_.problems;
      ReadValue(v, ValueTypeOf<Vec3>(), &p, ctx_, at);
      if (ctx_.problems == before) key == "position" ? t->SetLocalPosition(p) : t->SetLocalScale(p);
    } else if (key == "rotation") {
      Quat q = obj->transform()->localRotation();
      int before = ctx_.problems;
      ReadValue(v, ValueTypeOf<Quat>(), &q, ctx_, at);
      if (ctx_.problems == before) obj->transform()->SetLocalRotation(q);
    } else if (key == "components") {
      ReadComponents(obj, v, place);
    } else if (key == "children") {
      if (!v.is_array()) {
        ctx_.Problem(at, "expected a list of objects, got {}", Describe(v));
        continue;
      }
      // A child that cannot be read gives null and its own message; its siblings are still read.
      for (const Json& child : v) Read(child, obj->transform(), "GameObject", place);
    } else if (key == "overrides") {
      if (!instance) ctx_.Problem(at, "overrides belong to template instances");
      else ReadOverrides(obj, v, place);
    } else if (key == "template") {
      // Handled by Read.
    } else {
      ctx_.Problem(at, "unknown key '{}'", key);
    }
  }
  ctx_.owner = previousOwner;
}

void ObjectReader::ReadComponents(GameObject* obj, const Json& list, const std::string& place) {
  if (!list.is_array()) return ctx_.Problem(place + " components", "expected a list, got {}", Describe(list));
  Registry& r = Registry::Instance();
  // The n-th entry of a type on a template instance overrides the n-th component of that type.
  std::unordered_map<const TypeInfo*, std::size_t> seen;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Json& entry = list[i];
    std::string at = place + " components[" + std::to_string(i) + "]";
    if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
      ctx_.Problem(at, "expected {{\"type\": ..., \"fields\": {{...}}}}, got {}", Describe(entry));
      continue;
    }
    const std::string typeName = entry["type"].get<std::string>();
    const TypeInfo* type = r.FindByName(typeName);
    if (!type || type->category() != TypeCategory::Component) {
      ctx_.Problem(at, "unknown component type '{}'", typeName);
      continue;
    }
    at = place + " " + typeName;
    Component* c = nullptr;
    // Suppose the object has one Light and the list names Light twice. The first entry gets nth 0
    // and takes the existing component; the second gets 1, which the existing Light counts down to
    // 0 without a match, so a new component is added.
    std::size_t nth = seen[type]++;
    for (auto& existing : obj->components())
      if (r.TypeOf(*existing) == type && nth-- == 0) {
        c = existing.get();
        break;
      }
    if (!c) {
      std::unique_ptr<Component> made = type->CreateComponent();
      made->SetTypeName(&type->name());
      c = obj->AddComponent(std::move(made), type->callbackMask());
    }
    // Held as a Ref because the component may be gone by the time the references are resolved; the
    // later steps skip it then.
    touched_.emplace_back(c);
    for (auto it = entry.begin(); it != entry.end(); ++it) {
      if (it.key() == "type") continue;
      if (it.key() == "enabled") {
        if (!it->is_boolean()) ctx_.Problem(at + ".enabled", "expected true or false, got {}", Describe(*it));
        else c->SetEnabled(it->get<bool>());
      } else if (it.key() == "fields") {
        ReadFields(*it, *type, type->FromComponent(c), ctx_, at);
      } else {
        ctx_.Problem(at, "unknown key '{}' (fields go under \"fields\")", it.key());
      }
    }
  }
}

void ObjectReader::ReadOverrides(GameObject* obj, const Json& list, const std::string& place) {
  if (!list.is_array()) return ctx_.Problem(place + " overrides", "expected a list, got {}", Describe(list));
  // With the instance as the only root, a path cannot climb out of it: ".." from the instance ends
  // above the roots and is reported as leading nowhere.
  std::vector<GameObject*> scope{obj};
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Json& entry = list[i];
    std::string at = place + " overrides[" + std::to_string(i) + "]";
    if (!entry.is_object() || !entry.contains("path") || !entry["path"].is_string()) {
      ctx_.Problem(at, "expected {{\"path\": \"Child/Sub\", ...}}, got {}", Describe(entry));
      continue;
    }
    std::string path = entry["path"].get<std::string>();
    // Looked up when the entry's turn comes, so after an entry that renames a child, later entries
    // have to use the new name.
    GameObject* target = ResolveObjectPath(obj, path, scope);
    if (!target) {
      ctx_.Problem(at, "the path '{}' leads to no object of the instance", path);
      continue;
    }
    // Works on a copy because "path" is no key of an object and ApplyKeys would report it as
    // unknown.
    Json keys = entry;
    keys.erase("path");
    for (const char* nested : {"template", "overrides"})
      if (keys.erase(nested)) ctx_.Problem(at, "an override cannot hold '{}'", nested);
    ApplyKeys(target, keys, place + "/" + path, false);
  }
}

void ObjectReader::ResolveRefs() {
  Registry& r = Registry::Instance();
  auto fn = [&](const RefValueType& rt, void* handle) {
    long index = PendingRef::IndexOf(rt.Id(handle));
    // Handles that carry no placeholder index, such as empty ones or those already resolved
    // because a component was touched twice, are left as they are.
    if (index < 0 || index >= static_cast<long>(pending_.size())) return;
    const PendingRef& p = pending_[index];
    // Emptied first, so that each failure below leaves a null handle and not a placeholder.
    rt.Set(handle, nullptr);
    GameObject* target = p.from ? ResolveObjectPath(p.from.Get(), p.path, roots_) : nullptr;
    if (!target) return ctx_.Problem(p.place, "the path '{}' leads to no object", p.path);
    if (rt.kind() == ValueKind::ObjectRef) return rt.Set(handle, target);
    // A component reference names only an object; the first component there that the handle's type
    // accepts is taken.
    for (auto& c : target->components())
      if (rt.Accepts(c.get())) return rt.Set(handle, c.get());
    ctx_.Problem(p.place, "'{}' has no {} component", p.path, r.DisplayName(rt.target()));
  };
  for (auto& ref : touched_) {
    Component* c = ref.Get();
    if (!c) continue;
    const TypeInfo* type = r.TypeOf(*c);
    if (type && type->holdsSceneRefs()) VisitFieldRefs(*type, type->FromComponent(c), fn);
  }
  // The indexes mean nothing once the handles are set. `touched_` has to stay filled, as
  // PreloadAssets still needs it.
  pending_.clear();
}

void ObjectReader::PreloadAssets() {
  for (auto& ref : touched_)
    if (Component* c = ref.Get()) c->PreloadAssets();
  touched_.clear();
}

}  // namespace engine
