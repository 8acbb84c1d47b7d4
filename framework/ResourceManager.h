#pragma once
#include <deque>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Template.h"
#include "framework/ResourceStorage.h"

/// Every asset of the game by plain name: pooled templates from their pool, everything else
/// from the asset storage, each name searched there once per run.
class ResourceManager {
 public:
  /// Every name looked up in the storage, misses and wrong kinds included (as empty).
  std::unordered_map<std::string, engine::Ref<engine::Object>> loadedAssets;
  engine::Ref<ResourceStorage> storage;
  /// Fade materials ready for reuse, oldest first.
  std::deque<engine::Ref<engine::Material>> materialPool;
  bool isSetMaterial = false;
  /// The twelve theme materials by key ("Probs_Blue", "Map_Blue_Floor", ...), in load order.
  std::vector<std::pair<std::string, engine::Ref<engine::Material>>> colorMaterials;

  /// Fetches the storage "ResourceStorageObject".
  void Init();

  /// The asset `name` of kind T (engine::Template for templates), or null.
  template <class T>
  T* Load(const std::string& name) {
    if constexpr (std::is_same_v<T, engine::Template>) {
      if (engine::Template* pooled = PooledOriginal(name)) return pooled;
    }
    auto it = loadedAssets.find(name);
    if (it != loadedAssets.end()) return dynamic_cast<T*>(it->second.Get());
    T* value = nullptr;
    if (ResourceStorage* list = storage.Get())
      value = list->Load<T>(name);
    else
      ReportMissing(name);
    loadedAssets.emplace(name, value);
    return value;
  }

  /// A live copy of the template `name` under `parent` (null: the scene root), from its pool
  /// when the template is pooled; null when there is no such template.
  engine::GameObject* Instantiate(const std::string& name, engine::Transform* parent = nullptr);
  /// Back to its pool when pooled, else destroyed at the end of the frame.
  void Destroy(engine::GameObject* go);
  /// Hands every pooled object below `parent` (not `parent` itself) back to its pool; the
  /// rest stays. Null does nothing.
  void DestroyPooledChildren(engine::GameObject* parent);
  /// Loads the theme materials of Blue, Yellow and Purple once: props, floor, wall, top.
  void SetRoomMaterials();
  /// The current theme's material for colourable props, floors, walls and tops; null when
  /// the storage lacks it or no theme is chosen.
  engine::Material* GetProbsMaterial() const { return ColorMaterial("Probs_{0}"); }
  engine::Material* GetFloorMaterial() const { return ColorMaterial("Map_{0}_Floor"); }
  engine::Material* GetWallMaterial() const { return ColorMaterial("Map_{0}_Wall"); }
  engine::Material* GetTopMaterial() const { return ColorMaterial("Map_{0}_Top"); }
  /// The oldest queued fade material, else the shared "FadeMaterial".
  engine::Material* PullFadeMaterial();
  void PushMateiral(engine::Material* mat) { materialPool.emplace_back(mat); }

  /// True the first time `problem` is named: what every pooled copy of a bad template would
  /// report is said once a run.
  bool FirstReport(const std::string& problem) { return _reported.insert(problem).second; }

  /// The cache, the storage and the colour materials survive scene loads.
  void Clear() {}

 private:
  engine::Material* ColorMaterial(const char* keyFormat) const;
  std::unordered_set<std::string> _reported;
  static engine::Template* PooledOriginal(const std::string& name);
  static void ReportMissing(const std::string& name);
};
