#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

inline constexpr int kLayerCount = 32;
inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
/// Every layer but 2 ("Ignore Raycast").
inline constexpr uint32_t kDefaultRaycastLayers = ~(1u << 2);

/// The current engine's layer names, tags and layer collision matrix, from the project
/// data (project.json: "layers", "tags", "collisionMatrix").
class Layers {
 public:
  /// The layer of that name, or -1.
  static int NameToLayer(std::string_view name);
  /// "" for an unnamed or out-of-range layer.
  static std::string LayerToName(int layer);
  /// The layer a data file names; an unknown name logs one warning (naming `context`) and gives 0.
  static int LayerFromData(std::string_view name, std::string_view context);
  /// Bit mask of the named layers; an unknown name is left out with a warning.
  static uint32_t GetMask(std::initializer_list<std::string_view> names);
  static void SetLayerName(int layer, std::string name);
  static bool LayersCollide(int a, int b);
  static void SetLayersCollide(int a, int b, bool collide);
  /// The layers that `layer` collides with, as a bit mask.
  static uint32_t CollisionMask(int layer);
  static const std::vector<std::string>& Tags();
  /// Default names, tags and an all-colliding matrix.
  static void Reset();
  /// Reads layers, tags and the collision matrix from a project settings file.
  static bool LoadProjectSettings(const std::string& jsonPath);
};

}  // namespace engine
