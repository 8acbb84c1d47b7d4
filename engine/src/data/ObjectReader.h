#pragma once
#include <string>
#include <vector>

#include "data/JsonValue.h"
#include "data/TreeCopier.h"

namespace engine {

class AssetDatabase;
class GameObject;
class Transform;
class World;

/// Builds object trees from their JSON descriptions (template files, scene files).
/// References between objects are resolved by ResolveRefs once every object exists.
class ObjectReader {
 public:
  ObjectReader(World& world, AssetDatabase& assets, std::string file, CopyMode mode);

  /// A new object (and its subtree) from one description; null when `j` is no object.
  GameObject* Read(const Json& j, Transform* parent, const std::string& defaultName, const std::string& parentPlace);
  /// Applies a description to an existing object (a template's root).
  void ReadInto(GameObject* obj, const Json& j, const std::string& place);
  /// Top-level objects of the file, for paths starting with "/" or leading above a root.
  void AddRoot(GameObject* root) { roots_.push_back(root); }
  const std::vector<GameObject*>& roots() const { return roots_; }
  /// Points every reference read so far at its target (or empties it, with one log line).
  void ResolveRefs();
  /// Has each component read so far load the assets it names (Component::PreloadAssets).
  void PreloadAssets();
  int problems() const { return ctx_.problems; }

 private:
  void ApplyKeys(GameObject* obj, const Json& j, const std::string& place, bool instance);
  void ReadComponents(GameObject* obj, const Json& list, const std::string& place);
  void ReadOverrides(GameObject* obj, const Json& list, const std::string& place);
  GameObject* Create(std::string name, Transform* parent);

  World& world_;
  AssetDatabase& assets_;
  CopyMode mode_;
  ReadContext ctx_;
  std::vector<PendingRef> pending_;
  std::vector<Ref<Component>> touched_;
  std::vector<GameObject*> roots_;
};

}  // namespace engine
