/*
 * Converts between JSON documents and registered values held behind untyped pointers. Reading
 * parses the text, then ReadValue and ReadFields call each other down through records and lists,
 * guided by each ValueType; writing mirrors this with WriteValue and WriteFields, and PrettyJson
 * lays out the result. The context passed along carries the file name, asset database and scene
 * scope, while a growing place text tells log lines where they are. Bad input is logged and
 * counted rather than thrown, so one wrong field does not stop the others from being read.
 */
#include "data/JsonValue.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "data/JsonText.h"
#include "data/ObjectPaths.h"
#include "engine/Assets.h"
#include "engine/GameObject.h"

namespace engine {

namespace {

// Builds the dotted place shown in log lines: "Camera" and "farClip" give "Camera.farClip", while
// an empty place, as at the top of a document, gives just "farClip".
std::string Join(const std::string& place, std::string_view field) {
  if (place.empty()) return std::string(field);
  return place + "." + std::string(field);
}

// A number of `j` (itself, or one level down) that a float cannot hold; null when none.
// Such a number would become an infinite position, scale or angle.
const Json* TooLargeForFloat(const Json& j) {
  // Only floating-point JSON numbers need the test, since the largest 64-bit integer is about
  // 1.8e19 and a float reaches about 3.4e38. So 1e39 is caught, and it would otherwise turn
  // infinite.
  auto tooLarge = [](const Json& v) { return v.is_number_float() && !std::isfinite(static_cast<float>(v.get<double>())); };
  if (tooLarge(j)) return &j;
  if (j.is_array() || j.is_object())
    for (const Json& v : j)
      if (tooLarge(v)) return &v;
  return nullptr;
}

// Fills up to n floats from an array of exactly n numbers or an object with one-letter keys. A
// false return may leave `out` partly written, so callers pass a scratch copy. Object keys that
// are absent leave their slot alone, which lets the caller choose the defaults.
bool ReadFloats(const Json& j, float* out, int n, const char* keys) {
  if (j.is_array()) {
    if (static_cast<int>(j.size()) != n) return false;
    for (int i = 0; i < n; ++i) {
      if (!j[i].is_number()) return false;
      out[i] = j[i].get<float>();
    }
    return true;
  }
  if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& k = it.key();
      if (k.size() != 1) return false;
      const char* p = std::strchr(keys, k[0]);
      // The position of the letter in `keys` is the slot: "z" in "xyz" gives 2. The upper bound
      // also refuses a key holding a zero character, because strchr then finds the terminator at
      // position n.
      if (!p || p - keys >= n || !it->is_number()) return false;
      out[p - keys] = it->get<float>();
    }
    return true;
  }
  return false;
}

// The shortest text that reads back as the same float, so files say 0.1 rather than
// 0.10000000149011612; negative zero is written as 0.
Json FloatJson(float f) {
  double d = std::strtod(fmt::format("{}", f).c_str(), nullptr);
  return d == 0 ? 0.0 : d;
}

// Reads n floats in a row from `v`; callers pass the address of a first member, so the vector
// types must keep their members contiguous.
Json Floats(const float* v, int n) {
  Json a = Json::array();
  for (int i = 0; i < n; ++i) a.push_back(FloatJson(v[i]));
  return a;
}

// Euler angles come back from a quaternion with float noise (9.999998 for 10); a
// ten-thousandth of a degree keeps files clean and stable over repeated saves.
Json EulerJson(const Quat& q) {
  Vec3 e = EulerFromQuat(q);
  for (int i = 0; i < 3; ++i) {
    float r = std::round(e[i] * 1e4f) / 1e4f;
    // Rounding can reach a full turn: 359.99997 becomes 360 and is then written as 0, so the same
    // rotation does not switch between two spellings.
    e[i] = r >= 360.0f ? r - 360.0f : r;
  }
  return Floats(&e.x, 3);
}

void ReadQuat(const Json& j, Quat* q, ReadContext& ctx, const std::string& place) {
  // Euler degrees as [x, y, z] or {x, y, z}; a quaternion as {x, y, z, w} or [x, y, z, w].
  bool quaternion = (j.is_object() && j.contains("w")) || (j.is_array() && j.size() == 4);
  // The default w of 1 only serves the array passed to ReadFloats, as the quaternion branch needs
  // "w" or four elements. Missing x, y or z count as 0 here, not as the current rotation.
  float v[4] = {0, 0, 0, 1};
  if (quaternion) {
    if (!ReadFloats(j, v, 4, "xyzw")) return ctx.Problem(place, "expected a quaternion {{x, y, z, w}}, got {}", Describe(j));
    // The constructor takes w first, while the text and `v` keep it last.
    Quat r(v[3], v[0], v[1], v[2]);
    float len = glm::length(r);
    // Written as a negated comparison so that a NaN length fails too. Dividing by a length near
    // zero would give a meaningless rotation; any other length is normalised, so [0, 0, 0, 2]
    // reads as the identity.
    if (!(len > 1e-6f) || !std::isfinite(len)) return ctx.Problem(place, "the quaternion has no length");
    *q = r / len;
    return;
  }
  v[0] = v[1] = v[2] = 0;
  // An angle left out of an object is 0, so {"y": 90} sets the whole rotation to (0, 90, 0).
  if (!ReadFloats(j, v, 3, "xyz")) return ctx.Problem(place, "expected Euler degrees [x, y, z], got {}", Describe(j));
  *q = QuatFromEuler({v[0], v[1], v[2]});
}

void ReadColor(const Json& j, Color* c, ReadContext& ctx, const std::string& place) {
  if (j.is_string()) {
    if (auto parsed = ParseHtmlColor(j.get<std::string>())) {
      *c = *parsed;
      return;
    }
    return ctx.Problem(place, "expected a colour \"#RRGGBB\", got {}", Describe(j));
  }
  // Red, green and blue start from the current colour but alpha starts at 1. An object {"r": 0.5}
  // therefore changes red, keeps green and blue and makes the colour opaque, as does a
  // three-number array.
  float v[4] = {c->r, c->g, c->b, 1.0f};
  bool ok = (j.is_array() && (j.size() == 3 || j.size() == 4)) ? ReadFloats(j, v, static_cast<int>(j.size()), "rgba")
                                                                : j.is_object() && ReadFloats(j, v, 4, "rgba");
  if (!ok) return ctx.Problem(place, "expected a colour [r, g, b, a] or \"#RRGGBB\", got {}", Describe(j));
  *c = Color(v[0], v[1], v[2], v[3]);
}

void ReadInt(const Json& j, const IntValueType* t, void* value, ReadContext& ctx, const std::string& place) {
  int64_t v = 0;
  if (j.is_number_unsigned()) {
    uint64_t u = j.get<uint64_t>();
    // Compared while still unsigned, because a huge value cast to int64_t first could turn
    // negative and slip past an upper limit.
    if (u > t->max()) return ctx.Problem(place, "{} is out of range", u);
    v = static_cast<int64_t>(u);
  } else if (j.is_number_integer()) {
    v = j.get<int64_t>();
  } else if (j.is_number_float() && std::floor(j.get<double>()) == j.get<double>() &&
             std::fabs(j.get<double>()) < 9.0e18) {
    // The bound of 9.0e18 lies below the int64_t limit of about 9.22e18, which keeps this cast
    // defined.
    v = static_cast<int64_t>(j.get<double>());
  } else {
    return ctx.Problem(place, "expected a whole number, got {}", Describe(j));
  }
  // The v > 0 test comes before the cast because a negative number would become a huge unsigned
  // one. With a range of 0 to 255, 300.0 fails the upper check and -1 the lower.
  if (v < t->min() || (v > 0 && static_cast<uint64_t>(v) > t->max())) return ctx.Problem(place, "{} is out of range", v);
  t->Set(value, v);
}

void ReadEnum(const Json& j, const EnumValueType* t, void* value, ReadContext& ctx, const std::string& place) {
  const TypeInfo* info = t->info();
  // The enum must be registered before any value of it is read, since the names come from its
  // TypeInfo.
  if (!info || info->category() != TypeCategory::Enum)
    return ctx.Problem(place, "its enum type {} is not registered", Registry::Instance().DisplayName(t->type()));
  if (j.is_string()) {
    if (auto v = info->EnumValue(j.get<std::string>())) return t->Set(value, *v);
    return ctx.Problem(place, "{} has no value named {}", info->name(), j.dump());
  }
  // A number is accepted only if it belongs to a named value, so a file cannot bring in an unnamed
  // one this way.
  if (j.is_number_integer() && info->EnumName(j.get<int64_t>())) return t->Set(value, j.get<int64_t>());
  ctx.Problem(place, "expected a {} name, got {}", info->name(), Describe(j));
}

void ReadSceneRef(const Json& j, const RefValueType* t, void* value, ReadContext& ctx, const std::string& place) {
  // Cleared before any check, so null, an empty path and a refused value all leave the reference
  // null instead of keeping the old target.
  t->Set(value, nullptr);
  if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) return;
  if (!j.is_string()) return ctx.Problem(place, "expected a path such as \"Child/Sub\" or \".\", got {}", Describe(j));
  if (!ctx.pendingRefs || !ctx.owner)
    return ctx.Problem(place, "references to scene objects exist only inside templates and scenes");
  // The handle holds a placeholder until the whole tree exists (see PendingRef).
  ctx.pendingRefs->push_back({t, Ref<GameObject>(ctx.owner), j.get<std::string>(), place});
  // The entry just pushed has index size - 1, and Placeholder adds 1 to it: the first entry gets
  // generation 1, which PendingRef::IndexOf turns back into 0. Entries must keep their positions
  // in the list until they are resolved.
  t->SetId(value, PendingRef::Placeholder(ctx.pendingRefs->size() - 1));
}

// Accepts a plain name or an object with "name" and an optional "kind". Like a scene reference,
// the handle is cleared first and stays null on any problem. Null and an empty name mean no asset
// and return before a database is needed.
void ReadAssetRef(const Json& j, const RefValueType* t, void* value, ReadContext& ctx, const std::string& place) {
  t->Set(value, nullptr);
  if (j.is_null()) return;
  std::string name;
  std::string kind;
  if (j.is_string()) {
    name = j.get<std::string>();
  } else if (j.is_object() && j.contains("name") && j["name"].is_string() &&
             (!j.contains("kind") || j["kind"].is_string())) {
    name = j["name"].get<std::string>();
    if (j.contains("kind")) kind = j["kind"].get<std::string>();
  } else {
    return ctx.Problem(place, "expected an asset name, got {}", Describe(j));
  }
  if (name.empty()) return;
  if (!ctx.assets) return ctx.Problem(place, "no asset database to find '{}' in", name);
  // The field's own target type is searched unless the text names a kind. A field that can hold
  // any Object needs that kind, which is why WriteValue adds it there.
  std::type_index wanted = t->target();
  if (!kind.empty()) {
    if (kind == "Template") wanted = typeid(Template);
    else if (kind == "Material") wanted = typeid(Material);
    else if (kind == "AudioClip") wanted = typeid(AudioClip);
    else if (const TypeInfo* ti = Registry::Instance().FindByName(kind); ti && ti->isDataAsset()) wanted = ti->type();
    else return ctx.Problem(place, "unknown asset kind '{}'", kind);
  }
  Object* asset = ctx.assets->Find(wanted, name);
  if (!asset) {
    return ctx.Problem(place, "no {} named '{}'{}", kind.empty() ? AssetDatabase::KindName(wanted) : kind, name,
                       ctx.assets->WhyMissing(name));
  }
  // A "kind" in the text can steer the search to a type this field does not hold, so the found
  // asset is checked against the field before it is stored.
  if (!t->Accepts(asset))
    return ctx.Problem(place, "the asset '{}' is a {}, not a {}", name, AssetDatabase::KindOf(asset),
                       AssetDatabase::KindName(t->target()));
  t->Set(value, asset);
}

}  // namespace

namespace {
// The caller has already written the indentation and key in front of the value, so only inner
// lines and the closing bracket are padded here. {"a": [1, 2]} becomes three lines with [1, 2]
// kept whole, but an array holding any array or object gets one element per line. Empty objects
// fall through to the plain dump.
void Pretty(const Json& j, int indent, std::string& out) {
  const std::string pad(static_cast<std::size_t>(indent) * 2, ' ');
  if (j.is_object() && !j.empty()) {
    out += "{\n";
    bool first = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (!first) out += ",\n";
      first = false;
      // Going through a Json string quotes the key and escapes any special characters in it.
      out += pad + "  " + Json(it.key()).dump() + ": ";
      Pretty(*it, indent + 1, out);
    }
    out += "\n" + pad + "}";
  } else if (j.is_array() && !j.empty() &&
             std::any_of(j.begin(), j.end(), [](const Json& e) { return e.is_structured(); })) {
    out += "[\n";
    for (std::size_t i = 0; i < j.size(); ++i) {
      out += pad + "  ";
      Pretty(j[i], indent + 1, out);
      out += i + 1 < j.size() ? ",\n" : "\n";
    }
    out += pad + "]";
  } else if (j.is_array()) {
    out += "[";
    for (std::size_t i = 0; i < j.size(); ++i) out += (i ? ", " : "") + j[i].dump();
    out += "]";
  } else {
    out += j.dump();
  }
}
}  // namespace

std::string PrettyJson(const Json& j) {
  std::string out;
  Pretty(j, 0, out);
  return out;
}

std::string Describe(const Json& j) {
  std::string s = j.dump();
  // 37 characters and three dots keep the quoted part within 40.
  if (s.size() > 40) s = s.substr(0, 37) + "...";
  switch (j.type()) {
    case Json::value_t::string: return "the text " + s;
    case Json::value_t::array: return "an array " + s;
    case Json::value_t::object: return "an object " + s;
    case Json::value_t::boolean: return "the flag " + s;
    case Json::value_t::null: return "null";
    default: return "the number " + s;
  }
}

std::optional<Json> ParseJson(std::string_view text, std::string_view file) {
  std::string error;
  std::vector<std::string> duplicates;
  // ParseJsonText hands over duplicates only after a successful parse, so a malformed file logs
  // just its error. Repeated keys are logged but do not reject the document.
  std::optional<Json> j = ParseJsonText<Json>(text, error, &duplicates);
  if (!j) Log::Error("DATA: {}: malformed JSON: {}", file, error);
  for (const std::string& d : duplicates) Log::Error("DATA: {}: {}", file, d);
  return j;
}

namespace {
// Double is left out because its numbers need not fit a float. Lists and records are left out too:
// their parts come back through ReadValue and are tested there.
bool HoldsFloats(ValueKind kind) {
  switch (kind) {
    case ValueKind::Float:
    case ValueKind::Vec2:
    case ValueKind::Vec3:
    case ValueKind::Vec4:
    case ValueKind::Quat:
    case ValueKind::Color: return true;
    default: return false;
  }
}
}  // namespace

void ReadValue(const Json& j, const ValueType* type, void* value, ReadContext& ctx, const std::string& place) {
  // Runs before the switch so that one oversized component rejects the whole vector, colour or
  // rotation before anything is stored.
  if (HoldsFloats(type->kind()))
    if (const Json* big = TooLargeForFloat(j))
      return ctx.Problem(place, "{} is too large for a float; the value stays as it was", big->dump());
  switch (type->kind()) {
    case ValueKind::Bool:
      if (!j.is_boolean()) return ctx.Problem(place, "expected true or false, got {}", Describe(j));
      *static_cast<bool*>(value) = j.get<bool>();
      return;
    case ValueKind::Int: return ReadInt(j, static_cast<const IntValueType*>(type), value, ctx, place);
    case ValueKind::Float:
      if (!j.is_number()) return ctx.Problem(place, "expected a number, got {}", Describe(j));
      *static_cast<float*>(value) = j.get<float>();
      return;
    case ValueKind::Double:
      if (!j.is_number()) return ctx.Problem(place, "expected a number, got {}", Describe(j));
      *static_cast<double*>(value) = j.get<double>();
      return;
    case ValueKind::String:
      if (!j.is_string()) return ctx.Problem(place, "expected a text, got {}", Describe(j));
      *static_cast<std::string*>(value) = j.get<std::string>();
      return;
    case ValueKind::Vec2: {
      // Starts from the current value and is stored only on success. With (1, 2), {"y": 5} gives
      // (1, 5), and [7, "a"] leaves (1, 2) although 7 was already copied into v. Vec3 and Vec4
      // work the same way.
      Vec2 v = *static_cast<Vec2*>(value);
      if (!ReadFloats(j, &v.x, 2, "xy")) return ctx.Problem(place, "expected [x, y], got {}", Describe(j));
      *static_cast<Vec2*>(value) = v;
      return;
    }
    case ValueKind::Vec3: {
      Vec3 v = *static_cast<Vec3*>(value);
      if (!ReadFloats(j, &v.x, 3, "xyz")) return ctx.Problem(place, "expected [x, y, z], got {}", Describe(j));
      *static_cast<Vec3*>(value) = v;
      return;
    }
    case ValueKind::Vec4: {
      Vec4 v = *static_cast<Vec4*>(value);
      if (!ReadFloats(j, &v.x, 4, "xyzw")) return ctx.Problem(place, "expected [x, y, z, w], got {}", Describe(j));
      *static_cast<Vec4*>(value) = v;
      return;
    }
    case ValueKind::Quat: return ReadQuat(j, static_cast<Quat*>(value), ctx, place);
    case ValueKind::Color: return ReadColor(j, static_cast<Color*>(value), ctx, place);
    case ValueKind::Enum: return ReadEnum(j, static_cast<const EnumValueType*>(type), value, ctx, place);
    case ValueKind::List: {
      auto* list = static_cast<const ListValueType*>(type);
      if (!j.is_array()) return ctx.Problem(place, "expected a list, got {}", Describe(j));
      // Emptied first so that old elements do not serve as starting values for fields the new text
      // omits. The list then takes the length of the JSON array, and an element that fails to read
      // still keeps its slot.
      list->Resize(value, 0);
      list->Resize(value, j.size());
      for (std::size_t i = 0; i < j.size(); ++i)
        ReadValue(j[i], list->element(), list->At(value, i), ctx, place + "[" + std::to_string(i) + "]");
      return;
    }
    case ValueKind::Record: {
      const TypeInfo* info = static_cast<const RecordValueType*>(type)->info();
      if (!info || !info->registered())
        return ctx.Problem(place, "its record type {} is not registered", Registry::Instance().DisplayName(type->type()));
      if (!j.is_object()) return ctx.Problem(place, "expected an object of {} fields, got {}", info->name(), Describe(j));
      return ReadFields(j, *info, value, ctx, place);
    }
    case ValueKind::ObjectRef:
    case ValueKind::ComponentRef: return ReadSceneRef(j, static_cast<const RefValueType*>(type), value, ctx, place);
    case ValueKind::AssetRef: return ReadAssetRef(j, static_cast<const RefValueType*>(type), value, ctx, place);
  }
}

void ReadFields(const Json& j, const TypeInfo& type, void* owner, ReadContext& ctx, const std::string& place) {
  if (!j.is_object()) return ctx.Problem(place, "expected an object of {} fields, got {}", type.name(), Describe(j));
  // The keys in the text drive the loop, not the fields of the type, so fields the text leaves out
  // keep their values. An unknown key is logged and the rest are still read.
  for (auto it = j.begin(); it != j.end(); ++it) {
    std::string fieldPlace = Join(place, it.key());
    // FindField can point this at another object than `owner`, so the address, Get and Set below
    // must all use fieldOwner.
    void* fieldOwner = owner;
    const FieldInfo* field = type.FindField(it.key(), fieldOwner);
    if (!field) {
      ctx.Problem(fieldPlace, "{} has no field '{}'", type.name(), it.key());
      continue;
    }
    if (void* address = field->Address(fieldOwner)) {
      ReadValue(*it, field->type(), address, ctx, fieldPlace);
      continue;
    }
    // A property: read into a temporary that starts from the current value.
    const ValueType* vt = field->type();
    // A void pointer cannot be deleted directly, so the deleter asks the value type that created
    // the temporary to destroy it.
    std::unique_ptr<void, std::function<void(void*)>> temp(vt->New(), [vt](void* p) { vt->Delete(p); });
    field->Get(fieldOwner, temp.get());
    int before = ctx.problems;
    ReadValue(*it, vt, temp.get(), ctx, fieldPlace);
    // The count also rises for problems deep inside the value. One bad element in a list property
    // therefore stops the whole Set, while a list field with an address keeps its good elements.
    if (ctx.problems == before) field->Set(fieldOwner, temp.get());  // else the property keeps its value
  }
}

// Builds the JSON form that ReadValue takes back for the same kind: rotations go out as three
// Euler angles, colours as four numbers and enums by name. `place` serves only the warnings about
// references.
Json WriteValue(const ValueType* type, const void* value, const WriteContext& ctx, const std::string& place) {
  switch (type->kind()) {
    case ValueKind::Bool: return *static_cast<const bool*>(value);
    case ValueKind::Int: return static_cast<const IntValueType*>(type)->Get(value);
    case ValueKind::Float: return FloatJson(*static_cast<const float*>(value));
    case ValueKind::Double: return *static_cast<const double*>(value);
    case ValueKind::String: return *static_cast<const std::string*>(value);
    case ValueKind::Vec2: return Floats(&static_cast<const Vec2*>(value)->x, 2);
    case ValueKind::Vec3: return Floats(&static_cast<const Vec3*>(value)->x, 3);
    case ValueKind::Vec4: return Floats(&static_cast<const Vec4*>(value)->x, 4);
    case ValueKind::Quat: return EulerJson(*static_cast<const Quat*>(value));
    case ValueKind::Color: {
      const Color& c = *static_cast<const Color*>(value);
      float v[4] = {c.r, c.g, c.b, c.a};
      return Floats(v, 4);
    }
    case ValueKind::Enum: {
      auto* t = static_cast<const EnumValueType*>(type);
      int64_t v = t->Get(value);
      const TypeInfo* info = t->info();
      const std::string* name = info ? info->EnumName(v) : nullptr;
      if (name) return *name;
      return v;  // a value without a name stays readable as its number
    }
    case ValueKind::List: {
      auto* list = static_cast<const ListValueType*>(type);
      Json a = Json::array();
      std::size_t n = list->Size(value);
      for (std::size_t i = 0; i < n; ++i)
        a.push_back(WriteValue(list->element(), list->At(value, i), ctx, place + "[" + std::to_string(i) + "]"));
      return a;
    }
    case ValueKind::Record: {
      const TypeInfo* info = static_cast<const RecordValueType*>(type)->info();
      // An unregistered record nested in another value is written as an empty object; only a
      // record at the top makes Registry::WriteJson throw.
      if (!info || !info->registered()) return Json::object();
      return WriteFields(*info, value, ctx, place);
    }
    case ValueKind::ObjectRef:
    case ValueKind::ComponentRef: {
      auto* t = static_cast<const RefValueType*>(type);
      // The handle stores an id, so a target that no longer exists resolves to null and is written
      // as null without a warning.
      Object* target = Object::Resolve(t->Id(value));
      if (!target) return nullptr;
      // The field kind decides the cast: an ObjectRef id names a GameObject, while a ComponentRef
      // is written as the path of the object that carries the component.
      const GameObject* go = t->kind() == ValueKind::ObjectRef ? static_cast<const GameObject*>(target)
                                                               : static_cast<const Component*>(target)->gameObject();
      if (ctx.owner && ctx.scopeRoots) {
        // The path is resolved again at once to see whether it leads back to the same object. If
        // not, a warning is logged but the path is still written.
        if (auto path = PathBetween(ctx.owner, go, *ctx.scopeRoots)) {
          if (ResolveObjectPath(const_cast<GameObject*>(ctx.owner), *path, *ctx.scopeRoots) != go)
            Log::Warning("DATA: {}: {}: the path '{}' is ambiguous (siblings share a name) and reads back as another object",
                         ctx.file, place, *path);
          return *path;
        }
      }
      Log::Warning("DATA: {}: {}: the reference to '{}' leads outside what is written; written as null", ctx.file,
                   place, go->name());
      return nullptr;
    }
    case ValueKind::AssetRef: {
      auto* t = static_cast<const RefValueType*>(type);
      Object* target = Object::Resolve(t->Id(value));
      if (!target) return nullptr;
      // A field typed as plain Object says nothing about which kind to search, so the kind is
      // stored with the name. Narrower fields need the name alone.
      if (t->target() == typeid(Object)) {
        Json o = Json::object();
        o["kind"] = std::string(AssetDatabase::KindOf(target));
        o["name"] = std::string(AssetDatabase::NameOf(target));
        return o;
      }
      return std::string(AssetDatabase::NameOf(target));
    }
  }
  return nullptr;
}

Json WriteFields(const TypeInfo& type, const void* owner, const WriteContext& ctx, const std::string& place) {
  Json o = Json::object();
  type.ForEachField(owner, [&](const FieldInfo& f, const void* fieldOwner) {
    std::string fieldPlace = Join(place, f.name());
    // Address takes a non-const owner, hence the cast; the value behind it is only read. A null
    // address marks a property, which is fetched into a temporary below.
    if (const void* address = f.Address(const_cast<void*>(fieldOwner))) {
      o[f.name()] = WriteValue(f.type(), address, ctx, fieldPlace);
      return;
    }
    const ValueType* vt = f.type();
    std::unique_ptr<void, std::function<void(void*)>> temp(vt->New(), [vt](void* p) { vt->Delete(p); });
    f.Get(fieldOwner, temp.get());
    o[f.name()] = WriteValue(vt, temp.get(), ctx, fieldPlace);
  });
  return o;
}

// The context has no owner or scope roots, so a live scene reference is logged and written as
// null.
std::string Registry::WriteJson(const ValueType* type, const void* value) const {
  WriteContext ctx;
  ctx.file = "<text>";
  if (type->kind() == ValueKind::Record) {
    const TypeInfo* info = Find(type->type());
    // Checked here because WriteFields needs a registered TypeInfo.
    if (!info || !info->registered()) ThrowUnregistered(type->type());
    return PrettyJson(WriteFields(*info, value, ctx, ""));
  }
  return PrettyJson(WriteValue(type, value, ctx, ""));
}

// Returns false only if the text does not parse or a top-level record type is unregistered.
// Problems in single fields are logged and the result is still true, so `value` may be only partly
// updated.
bool Registry::ReadJson(std::string_view text, const ValueType* type, void* value, std::string_view source) const {
  auto j = ParseJson(text, source);
  if (!j) return false;
  ReadContext ctx;
  ctx.file = std::string(source);
  // Without a current engine there is no asset database, and a named asset is logged as a problem.
  // Scene references are refused in either case, as pendingRefs and owner stay null.
  if (Engine* e = Engine::Current()) ctx.assets = &e->System<AssetDatabase>();
  if (type->kind() == ValueKind::Record) {
    const TypeInfo* info = Find(type->type());
    if (!info || !info->registered()) {
      Log::Error("DATA: {}: type {} is not registered", source, type->type().name());
      return false;
    }
    ReadFields(*j, *info, value, ctx, "");
  } else {
    ReadValue(*j, type, value, ctx, "");
  }
  return true;
}

}  // namespace engine
