/*
 * Describes an object and its subtree as JSON by walking the tree from parent to child. Values
 * that equal those of a new object are left out, which keeps files short and relies on the reader
 * leaving absent keys alone. One context goes through the whole walk, carrying the file name, the
 * roots for reference paths and the object whose fields are being written.
 */
#include "data/ObjectWriter.h"

#include "engine/GameObject.h"
#include "engine/Layers.h"
#include "engine/Log.h"

namespace engine {

namespace {

void Write(const GameObject* obj, Json& out, WriteContext& ctx, const std::string& place) {
  // Written even when it is plain, since a child read without a name would be called "GameObject".
  out["name"] = obj->name();
  if (obj->tag() != "Untagged") out["tag"] = obj->tag();
  if (obj->layer() != 0) {
    std::string layer = Layers::LayerToName(obj->layer());
    // A layer without a name is written as its number; the reader takes both forms.
    if (layer.empty()) out["layer"] = obj->layer();
    else out["layer"] = layer;
  }
  if (!obj->activeSelf()) out["active"] = false;
  if (obj->persistent()) out["persistent"] = true;
  const Transform* t = obj->transform();
  if (t->localPosition() != kVec3Zero) out["position"] = WriteValue(ValueTypeOf<Vec3>(), &t->localPosition(), ctx, place);
  if (t->localRotation() != QuatIdentity())
    out["rotation"] = WriteValue(ValueTypeOf<Quat>(), &t->localRotation(), ctx, place);
  if (t->localScale() != kVec3One) out["scale"] = WriteValue(ValueTypeOf<Vec3>(), &t->localScale(), ctx, place);

  Registry& r = Registry::Instance();
  Json components = Json::array();
  for (auto& c : obj->components()) {
    const TypeInfo* type = r.TypeOf(*c);
    if (!type || type->category() != TypeCategory::Component) {
      Log::Warning("DATA: {}: {}: component type {} is not registered; not written", ctx.file, place, c->typeName());
      continue;
    }
    Json entry = Json::object();
    entry["type"] = type->name();
    if (!c->enabled()) entry["enabled"] = false;
    // Set for each object anew because the same context also passes through its children.
    ctx.owner = obj;
    entry["fields"] = WriteFields(*type, type->FromComponent(c.get()), ctx, place + " " + type->name());
    components.push_back(std::move(entry));
  }
  if (!components.empty()) out["components"] = std::move(components);

  Json children = Json::array();
  for (const Transform* child : t->children()) {
    Json c = Json::object();
    Write(child->gameObject(), c, ctx, place + "/" + child->gameObject()->name());
    children.push_back(std::move(c));
  }
  if (!children.empty()) out["children"] = std::move(children);
}

}  // namespace

Json WriteObject(const GameObject* obj, const std::string& file, const std::vector<GameObject*>& roots) {
  WriteContext ctx;
  ctx.file = file;
  // Only the address is kept, which is enough because the context ends with this call.
  ctx.scopeRoots = &roots;
  Json out = Json::object();
  Write(obj, out, ctx, obj->name());
  return out;
}

}  // namespace engine
