#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.h"
#include "engine/Layers.h"

namespace engine {

/// The current engine's layer names, tags and collision matrix (behind engine::Layers).
/// revision() changes with every matrix change so the physics world can re-filter.
class LayerTable : public EngineSystem {
 public:
  LayerTable() { Reset(); }

  /// The current engine's table, made on first use.
  static LayerTable& Current();

  void Reset();
  int NameToLayer(std::string_view name) const;
  const std::string& Name(int layer) const;
  void SetName(int layer, std::string name);
  bool Collide(int a, int b) const;
  void SetCollide(int a, int b, bool collide);
  uint32_t Mask(int layer) const { return layer >= 0 && layer < kLayerCount ? rows_[layer] : 0; }
  const std::vector<std::string>& tags() const { return tags_; }
  void SetTags(std::vector<std::string> tags) { tags_ = std::move(tags); }
  uint64_t revision() const { return revision_; }

 private:
  std::array<std::string, kLayerCount> names_;
  std::array<uint32_t, kLayerCount> rows_{};
  std::vector<std::string> tags_;
  uint64_t revision_ = 1;
};

}  // namespace engine
