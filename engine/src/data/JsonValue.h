#pragma once
// Reading and writing registered values as JSON. Private to the engine: other areas that
// keep their own JSON files may include it to read registered values the same way.
#include <fmt/core.h>

#include <functional>
#include <optional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Log.h"
#include "engine/Registry.h"

namespace engine {

class AssetDatabase;
class GameObject;

/// Key order is kept, so written files list fields in registration order.
using Json = nlohmann::ordered_json;

/// A reference to a scene object or component, read as a path and resolved once the
/// whole template or scene exists. Until then the handle holds a placeholder id (slot 0,
/// which never resolves) whose generation numbers the pending entry, so no pointer into
/// a field has to stay valid while the tree is being built.
struct PendingRef {
  const RefValueType* type = nullptr;
  Ref<GameObject> from;
  std::string path;
  std::string place;

  static ObjectId Placeholder(std::size_t index) { return ObjectId{0, static_cast<uint32_t>(index + 1)}; }
  /// The pending entry a handle's id stands for, or -1 for a real id.
  static long IndexOf(ObjectId id) { return id.index == 0 && id.generation != 0 ? long(id.generation) - 1 : -1; }
};

/// Where values are being read from: the file for log lines, the assets for asset
/// references, and the object tree for scene references.
struct ReadContext {
  std::string file;
  AssetDatabase* assets = nullptr;
  GameObject* owner = nullptr;  // object whose component is being read
  std::vector<PendingRef>* pendingRefs = nullptr;
  int problems = 0;

  /// One log line: "DATA: <file>: <place>: <what>".
  template <class... A>
  void Problem(std::string_view place, fmt::format_string<A...> f, A&&... args) {
    ++problems;
    Log::Error("DATA: {}: {}: {}", file, place, fmt::format(f, std::forward<A>(args)...));
  }
};

/// Where values are being written: scene references become paths relative to `owner`
/// inside the trees of `scopeRoots`.
struct WriteContext {
  std::string file;
  const GameObject* owner = nullptr;
  const std::vector<GameObject*>* scopeRoots = nullptr;
};

/// Reads `j` into `value`; a bad part logs one line (at `place`) and keeps its value.
void ReadValue(const Json& j, const ValueType* type, void* value, ReadContext& ctx, const std::string& place);
Json WriteValue(const ValueType* type, const void* value, const WriteContext& ctx, const std::string& place);

/// Fields of a registered record or component, from a JSON object.
void ReadFields(const Json& j, const TypeInfo& type, void* owner, ReadContext& ctx, const std::string& place);
Json WriteFields(const TypeInfo& type, const void* owner, const WriteContext& ctx, const std::string& place);

/// Indented text with lists of plain values on one line ("position": [1, 2, 3]), for
/// files people read and edit.
std::string PrettyJson(const Json& j);

/// A short description of a JSON value for log lines ("the text \"heavy\"", "an array").
std::string Describe(const Json& j);
/// Parses text; a malformed document logs one line naming the file and gives null.
std::optional<Json> ParseJson(std::string_view text, std::string_view file);

}  // namespace engine
