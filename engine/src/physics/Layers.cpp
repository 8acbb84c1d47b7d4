/*
 * Gives static access to the current engine's LayerTable and fills that table from a project
 * settings file. Most functions here only forward to the table, while the lookups meant for data
 * and masks also warn about unknown names. LoadProjectSettings handles layers, then tags, then the
 * collision matrix, and the matrix has to come after the layers because its entries may use their
 * names.
 */
#include "engine/Layers.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <optional>
#include <sstream>

#include "data/JsonText.h"
#include "engine/Log.h"
#include "physics/LayerTable.h"

namespace engine {

namespace {

// A layer given in the matrix by index or by name; -1 when it names no layer.
int LayerOf(const LayerTable& t, const nlohmann::json& v) {
  if (v.is_number_unsigned()) {
    // Range-checked before narrowing: 4294967297 must not wrap around to layer 1.
    uint64_t i = v.get<uint64_t>();
    return i < static_cast<uint64_t>(kLayerCount) ? static_cast<int>(i) : -1;
  }
  // The JSON library counts unsigned numbers as integers too, so this test must follow the
  // unsigned one; parsed numbers that get here are below zero.
  if (v.is_number_integer()) return -1;  // negative
  if (v.is_string()) return t.NameToLayer(v.get<std::string>());
  return -1;
}

}  // namespace

int Layers::NameToLayer(std::string_view name) { return LayerTable::Current().NameToLayer(name); }

// Returns a copy, so the caller's string does not change when the layer is renamed.
std::string Layers::LayerToName(int layer) { return LayerTable::Current().Name(layer); }

// Falls back to layer 0 where NameToLayer would give -1, so the result can be used as a layer
// without a check.
int Layers::LayerFromData(std::string_view name, std::string_view context) {
  int layer = LayerTable::Current().NameToLayer(name);
  if (layer >= 0) return layer;
  Log::Warning("PHYSICS: {}: unknown layer \"{}\"; using layer 0 (Default)", context, name);
  return 0;
}

// Sets one bit per known name: with the default names, "Default" and "Water" give 1 | 16 = 17. If
// no name is known the mask is 0.
uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) {
  uint32_t mask = 0;
  for (std::string_view n : names) {
    int layer = LayerTable::Current().NameToLayer(n);
    if (layer < 0) Log::Warning("PHYSICS: layer mask: unknown layer \"{}\" left out", n);
    else mask |= 1u << layer;
  }
  return mask;
}

void Layers::SetLayerName(int layer, std::string name) { LayerTable::Current().SetName(layer, std::move(name)); }

bool Layers::LayersCollide(int a, int b) { return LayerTable::Current().Collide(a, b); }

void Layers::SetLayersCollide(int a, int b, bool collide) { LayerTable::Current().SetCollide(a, b, collide); }

uint32_t Layers::CollisionMask(int layer) { return LayerTable::Current().Mask(layer); }

const std::vector<std::string>& Layers::Tags() { return LayerTable::Current().tags(); }

void Layers::Reset() { LayerTable::Current().Reset(); }

// Returns false only when the file cannot be read, is not valid JSON or is not an object, and the
// table is then untouched. Bad sections and entries are logged and passed over, and the result is
// still true.
bool Layers::LoadProjectSettings(const std::string& jsonPath) {
  std::ifstream in(jsonPath);
  if (!in) {
    Log::Error("PHYSICS: {}: cannot read the project settings", jsonPath);
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  std::vector<std::string> duplicates;
  std::optional<nlohmann::json> parsed = ParseJsonText<nlohmann::json>(text.str(), error, &duplicates);
  if (!parsed) {
    Log::Error("PHYSICS: {}: not valid JSON: {}", jsonPath, error);
    return false;
  }
  // Duplicates are reported, but do not stop the load.
  for (const std::string& d : duplicates) Log::Error("PHYSICS: {}: {}", jsonPath, d);
  const nlohmann::json& doc = *parsed;
  if (!doc.is_object()) {
    Log::Error("PHYSICS: {}: not a JSON object", jsonPath);
    return false;
  }
  // From here on the table changes section by section; one that is absent or of the wrong type
  // leaves its part as it was.
  LayerTable& t = LayerTable::Current();

  if (auto it = doc.find("layers"); it != doc.end()) {
    if (!it->is_array()) {
      Log::Error("PHYSICS: {}: \"layers\" is not a list of names; layer names kept", jsonPath);
    } else {
      // Old names are cleared first. Otherwise they would remain after a shorter list, and a file
      // that names layer 0 "Default" again would be refused as a duplicate.
      for (int i = 0; i < kLayerCount; ++i) t.SetName(i, "");
      for (std::size_t i = 0; i < it->size(); ++i) {
        const auto& n = (*it)[i];
        if (i >= static_cast<std::size_t>(kLayerCount)) {
          Log::Error("PHYSICS: {}: \"layers\" has more than {} entries; the rest is ignored", jsonPath, kLayerCount);
          break;
        }
        if (!n.is_string()) {
          // A null entry is an accepted way to leave a layer unnamed, so it is not reported.
          if (!n.is_null()) Log::Error("PHYSICS: {}: \"layers\"[{}] is not a name; left unnamed", jsonPath, i);
        } else if (int earlier = t.NameToLayer(n.get<std::string>()); earlier >= 0) {
          // Lookups by name find the first; a second layer of that name could never be named.
          Log::Error("PHYSICS: {}: \"layers\"[{}]: the name {} is already layer {}; left unnamed", jsonPath, i,
                     n.dump(), earlier);
        } else {
          // Empty strings end up here as well, because NameToLayer answers -1 for them; several
          // unnamed layers do not count as duplicates.
          t.SetName(static_cast<int>(i), n.get<std::string>());
        }
      }
    }
  }

  if (auto it = doc.find("tags"); it != doc.end()) {
    if (!it->is_array()) {
      Log::Error("PHYSICS: {}: \"tags\" is not a list of names; tags kept", jsonPath);
    } else {
      std::vector<std::string> tags;
      for (std::size_t i = 0; i < it->size(); ++i) {
        if ((*it)[i].is_string()) tags.push_back((*it)[i].get<std::string>());
        else Log::Error("PHYSICS: {}: \"tags\"[{}] is not a name; skipped", jsonPath, i);
      }
      // The new list replaces the old tags completely, the built-in ones included.
      t.SetTags(std::move(tags));
    }
  }

  if (auto it = doc.find("collisionMatrix"); it != doc.end()) {
    if (!it->is_array()) {
      Log::Error("PHYSICS: {}: \"collisionMatrix\" is not a list of [a, b, collide]; matrix kept", jsonPath);
    } else {
      // The matrix in the file is complete: pairs it does not list collide.
      for (int a = 0; a < kLayerCount; ++a)
        for (int b = a; b < kLayerCount; ++b) t.SetCollide(a, b, true);
      // Entries apply in order, so the last one for a pair wins: [0, 4, false] followed by [4, 0,
      // true] leaves layers 0 and 4 colliding.
      for (std::size_t i = 0; i < it->size(); ++i) {
        const auto& e = (*it)[i];
        // The size is tested before e[2] is read, since indexing a constant JSON array does not
        // check its bounds.
        if (!e.is_array() || e.size() != 3 || !e[2].is_boolean()) {
          Log::Error("PHYSICS: {}: \"collisionMatrix\"[{}] is not [a, b, true|false]; skipped", jsonPath, i);
          continue;
        }
        // Each side may be an index or a name, and the two forms can be mixed within one entry.
        int a = LayerOf(t, e[0]), b = LayerOf(t, e[1]);
        if (a < 0 || b < 0) {
          Log::Error("PHYSICS: {}: \"collisionMatrix\"[{}] names an unknown layer {}; skipped", jsonPath, i,
                     (a < 0 ? e[0] : e[1]).dump());
          continue;
        }
        t.SetCollide(a, b, e[2].get<bool>());
      }
    }
  }
  return true;
}

}  // namespace engine
