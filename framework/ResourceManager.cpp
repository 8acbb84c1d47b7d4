#include "framework/ResourceManager.h"

#include <fmt/format.h>

#include <vector>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Instantiate.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "framework/Managers.h"
#include "framework/PoolManager.h"
#include "framework/Poolable.h"
#include "game/GameManager.h"

void ResourceManager::Init() {
  storage = engine::Assets::Load<ResourceStorage>("ResourceStorageObject");
  // Without the storage every lookup misses; each name is reported once, like a name the list lacks.
  if (!storage) engine::Log::Error("Can't find the asset storage \"ResourceStorageObject\"");
  SetRoomMaterials();
  engine::Log::Warning("End Init in Resource Manager!!");
}

engine::Template* ResourceManager::PooledOriginal(const std::string& name) {
  return Managers::Pool().GetOriginal(name);
}

void ResourceManager::ReportMissing(const std::string& name) { engine::Log::Error("Can't find {}", name); }

engine::GameObject* ResourceManager::Instantiate(const std::string& name, engine::Transform* parent) {
  engine::Template* original = Load<engine::Template>(name);
  if (!original || !original->root()) {
    engine::Log::Warning("Failed to load prefab : {}", name);
    return nullptr;
  }
  if (original->root()->GetComponent<Poolable>()) return Managers::Pool().Pop(original, parent)->gameObject();
  // Named exactly as the template, so a copy never carries a suffix.
  return engine::Instantiate(original, parent, original->name());
}

void ResourceManager::DestroyPooledChildren(engine::GameObject* parent) {
  if (!parent) return;
  // Handles first: a push re-parents the copy, which would disturb a walk of the tree.
  std::vector<engine::Ref<engine::GameObject>> pooled;
  for (Poolable* p : parent->GetComponentsInChildren<Poolable>(false))
    if (p->gameObject() != parent) pooled.emplace_back(p->gameObject());
  for (auto& ref : pooled)
    if (engine::GameObject* go = ref.Get()) Destroy(go);
}

void ResourceManager::Destroy(engine::GameObject* go) {
  if (!go) return;
  if (Poolable* poolable = go->GetComponent<Poolable>()) {
    Managers::Pool().Push(poolable);
    return;
  }
  engine::Destroy(go);
}

void ResourceManager::SetRoomMaterials() {
  if (isSetMaterial) return;
  isSetMaterial = true;
  const auto& names = engine::EnumNames<Define::MapColor>();
  // The first name is Default, which has no materials.
  for (std::size_t i = 1; i < names.size(); ++i) {
    const std::string& n = names[i];
    for (const std::string& key : {"Probs_" + n, "Map_" + n + "_Floor", "Map_" + n + "_Wall", "Map_" + n + "_Top"})
      colorMaterials.emplace_back(key, Load<engine::Material>(key));
  }
}

engine::Material* ResourceManager::ColorMaterial(const char* keyFormat) const {
  const std::string key = fmt::format(fmt::runtime(keyFormat), engine::EnumName(Managers::Game().currentMapColor));
  for (const auto& [name, material] : colorMaterials)
    if (name == key) return material.Get();
  return nullptr;
}

engine::Material* ResourceManager::PullFadeMaterial() {
  // A queued material whose asset has gone is skipped rather than handed out empty.
  while (!materialPool.empty()) {
    engine::Material* mat = materialPool.front().Get();
    materialPool.pop_front();
    if (mat) return mat;
  }
  return Load<engine::Material>("FadeMaterial");
}
