/*
 * Turns property names from animation data into objects that read and write a live value. A table
 * maps each name to a binder: a value type, a width and a factory that makes an AnimatedProperty
 * for a given target. Find picks the binder and splits off any component suffix or argument; the
 * factory then binds it to one object. Values of every type travel as a Vec4, with unused
 * components left at 0. Properties hold handles, so once their target is gone Get returns false
 * and Set does nothing.
 */
#include "engine/PropertyBinder.h"

#include <map>

#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

/// A property of a scene object's own transform or flags, through a handle to the object.
template <class Getter, class Setter>
class ObjectProperty : public AnimatedProperty {
 public:
  ObjectProperty(GameObject& target, Getter get, Setter set) : target_(&target), get_(get), set_(set) {}
  bool Get(Vec4& value) const override {
    GameObject* o = target_.Get();
    if (!o) return false;
    value = get_(*o);
    return true;
  }
  void Set(const Vec4& value) override {
    if (GameObject* o = target_.Get()) set_(*o, value);
  }

 private:
  Ref<GameObject> target_;
  Getter get_;
  Setter set_;
};

// The getter and setter are copied into the factory and from there into each property, so they
// must not capture anything short-lived. The argument is ignored.
template <class Getter, class Setter>
PropertyBinder ObjectBinder(AnimValueType type, int width, Getter get, Setter set) {
  return {type, width, [get, set](GameObject& target, const std::string&) -> std::unique_ptr<AnimatedProperty> {
            return std::make_unique<ObjectProperty<Getter, Setter>>(target, get, set);
          }};
}

/// The material of a renderer's first slot: read from what it shows, written to its own copy
/// so other renderers sharing the material stay as they are.
class MaterialProperty : public AnimatedProperty {
 public:
  MaterialProperty(MeshRenderer& renderer, std::string floatName)
      : renderer_(&renderer), floatName_(std::move(floatName)) {}
  bool Get(Vec4& value) const override {
    MeshRenderer* r = renderer_.Get();
    Material* m = r ? r->sharedMaterial() : nullptr;
    if (!m) return false;
    // An empty floatName_ selects the colour; any other name selects that float, carried in x.
    value = floatName_.empty() ? m->color().ToVec4() : Vec4(m->GetFloat(floatName_), 0, 0, 0);
    return true;
  }
  void Set(const Vec4& value) override {
    MeshRenderer* r = renderer_.Get();
    // Goes through material() where Get uses sharedMaterial(), so reading alone does not ask for a
    // separate copy.
    Material* m = r ? r->material() : nullptr;
    if (!m) return;
    if (floatName_.empty()) m->SetColor({value.x, value.y, value.z, value.w});
    else m->SetFloat(floatName_, value.x);
  }

 private:
  Ref<MeshRenderer> renderer_;
  std::string floatName_;
};

// Binding fails with null when the object has no renderer. A named float without a name is refused
// too, because MaterialProperty would take the empty name to mean the colour.
PropertyBinder MaterialBinder(AnimValueType type, int width, bool namedFloat) {
  return {type, width,
          [namedFloat](GameObject& target, const std::string& argument) -> std::unique_ptr<AnimatedProperty> {
            auto* renderer = target.GetComponent<MeshRenderer>();
            if (!renderer || (namedFloat && argument.empty())) return nullptr;
            return std::make_unique<MaterialProperty>(*renderer, namedFloat ? argument : std::string());
          }};
}

/// A value of one component of the target object, through a handle to that component.
template <class C, class Getter, class Setter>
class ComponentValue : public AnimatedProperty {
 public:
  ComponentValue(C& c, Getter get, Setter set) : target_(&c), get_(get), set_(set) {}
  bool Get(Vec4& value) const override {
    C* c = target_.Get();
    if (c) value = get_(*c);
    return c != nullptr;
  }
  void Set(const Vec4& value) override {
    if (C* c = target_.Get()) set_(*c, value);
  }

 private:
  Ref<C> target_;
  Getter get_;
  Setter set_;
};

// The component is looked up once, at binding time. If it is missing the factory returns null, and
// a component added later takes a new binding to be found.
template <class C, class Getter, class Setter>
PropertyBinder ComponentBinder(AnimValueType type, int width, Getter get, Setter set) {
  return {type, width, [get, set](GameObject& target, const std::string&) -> std::unique_ptr<AnimatedProperty> {
            C* c = target.GetComponent<C>();
            if (!c) return nullptr;
            return std::make_unique<ComponentValue<C, Getter, Setter>>(*c, get, set);
          }};
}

template <class C>
PropertyBinder GraphicColorBinder() {
  return ComponentBinder<C>(
      AnimValueType::Color, 4, [](C& g) { return g.color.ToVec4(); },
      [](C& g, const Vec4& v) { g.color = {v.x, v.y, v.z, v.w}; });
}

// Stored as x, y, z, w, while the Quat constructor used for localRotation takes w first. A quarter
// turn about Y is (0, 0.707, 0, 0.707) here and Quat(0.707, 0, 0.707, 0) there; mixing the orders
// gives a different rotation.
Vec4 QuatToVec4(const Quat& q) { return {q.x, q.y, q.z, q.w}; }

// The transparent comparator lets Find search with a string_view without building a string.
std::map<std::string, PropertyBinder, std::less<>> BuiltIns() {
  std::map<std::string, PropertyBinder, std::less<>> m;
  m["localPosition"] = ObjectBinder(
      AnimValueType::Vector, 3, [](GameObject& o) { return Vec4(o.transform()->localPosition(), 0); },
      [](GameObject& o, const Vec4& v) { o.transform()->SetLocalPosition(Vec3(v)); });
  m["localRotation"] = ObjectBinder(
      AnimValueType::Rotation, 4, [](GameObject& o) { return QuatToVec4(o.transform()->localRotation()); },
      [](GameObject& o, const Vec4& v) { o.transform()->SetLocalRotation(Quat(v.w, v.x, v.y, v.z)); });
  m["localScale"] = ObjectBinder(
      AnimValueType::Vector, 3, [](GameObject& o) { return Vec4(o.transform()->localScale(), 0); },
      [](GameObject& o, const Vec4& v) { o.transform()->SetLocalScale(Vec3(v)); });
  // Animated flags arrive as floats and switch at one half: 0.49 is off, 0.5 is on.
  m["active"] = ObjectBinder(
      AnimValueType::Bool, 1, [](GameObject& o) { return Vec4(o.activeSelf() ? 1.0f : 0.0f, 0, 0, 0); },
      [](GameObject& o, const Vec4& v) { o.SetActive(v.x >= 0.5f); });
  m["material.color"] = MaterialBinder(AnimValueType::Color, 4, false);
  m["material.float"] = MaterialBinder(AnimValueType::Float, 1, true);
  // UI: the first graphic of the object (an image or a text), or one kind in particular.
  m["graphic.color"] = GraphicColorBinder<Graphic>();
  m["image.color"] = GraphicColorBinder<Image>();
  m["text.color"] = GraphicColorBinder<Text>();
  m["rect.anchoredPosition"] = ComponentBinder<RectTransform>(
      AnimValueType::Vector, 2, [](RectTransform& r) { return Vec4(r.anchoredPosition(), 0, 0); },
      [](RectTransform& r, const Vec4& v) { r.SetAnchoredPosition(Vec2(v)); });
  return m;
}

// Created on first use, so Register also works from another file's static initialisation, with the
// built-ins already in place.
std::map<std::string, PropertyBinder, std::less<>>& Table() {
  static std::map<std::string, PropertyBinder, std::less<>> table = BuiltIns();
  return table;
}

// Position and colour letters are interchangeable: "r" and "x" both give 0. Anything but one known
// letter gives -1.
int ComponentIndex(std::string_view suffix) {
  if (suffix.size() != 1) return -1;
  switch (suffix[0]) {
    case 'x': case 'r': return 0;
    case 'y': case 'g': return 1;
    case 'z': case 'b': return 2;
    case 'w': case 'a': return 3;
    default: return -1;
  }
}

}  // namespace

// An existing name, built-in ones included, is replaced in place. Map nodes do not move, so
// pointers handed out by Find stay valid but then show the new binder.
void PropertyBinders::Register(std::string name, PropertyBinder binder) { Table()[std::move(name)] = std::move(binder); }

// On success component is -1 for the whole value or the index of a single one. The outputs are
// reset first, yet argument may be filled even when null is returned.
const PropertyBinder* PropertyBinders::Find(std::string_view property, int& component, std::string& argument) {
  component = -1;
  argument.clear();
  std::string_view name = property;
  // The argument is cut off before looking for a suffix, so dots inside it do no harm:
  // "material.float:a.x" gives the name "material.float" and the argument "a.x".
  if (auto colon = name.find(':'); colon != std::string_view::npos) {
    argument = std::string(name.substr(colon + 1));
    name = name.substr(0, colon);
  }
  auto& table = Table();
  // The full name is tried first because built-in names contain dots themselves. "material.color"
  // matches here, while "material.color.g" falls through and yields "material.color" with
  // component 1.
  if (auto it = table.find(name); it != table.end()) return &it->second;
  auto dot = name.rfind('.');
  if (dot == std::string_view::npos) return nullptr;
  int index = ComponentIndex(name.substr(dot + 1));
  auto it = table.find(name.substr(0, dot));
  if (index < 0 || it == table.end()) return nullptr;
  const PropertyBinder& whole = it->second;
  // Single components of a rotation are refused, since changing one alone would break the unit
  // quaternion. The width check rejects "localPosition.w": index 3 against width 3.
  bool splittable = whole.type == AnimValueType::Vector || whole.type == AnimValueType::Color;
  if (!splittable || index >= whole.width) return nullptr;
  component = index;
  return &whole;
}

}  // namespace engine
