#pragma once
#include <string_view>
#include <vector>

#include "engine/Assets.h"
#include "engine/DataAsset.h"
#include "engine/Log.h"
#include "engine/Ref.h"

/// The game's flat list of named assets (templates, materials, audio clips), searched by name.
class ResourceStorage : public engine::DataAsset {
 public:
  /// Order matters: the first asset of a name wins.
  std::vector<engine::Ref<engine::Object>> objs;

  /// The first asset named `name` when it is a T; null when it is of another kind or absent.
  template <class T>
  T* Load(std::string_view name) const {
    for (const engine::Ref<engine::Object>& ref : objs) {
      engine::Object* asset = ref.Get();
      if (asset && engine::AssetDatabase::NameOf(asset) == name) return dynamic_cast<T*>(asset);
    }
    engine::Log::Error("Can't find {}", name);
    return nullptr;
  }
};
