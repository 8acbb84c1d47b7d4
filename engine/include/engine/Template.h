#pragma once
#include <string>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Ref.h"

namespace engine {

/// A template asset: a named prototype object tree that lives outside every scene and
/// never receives callbacks. Instantiate copies it into the scene.
class Template : public Object {
 public:
  Template(std::string name, GameObject* root) : name_(std::move(name)), root_(root) {}
  ~Template() override;

  const std::string& name() const { return name_; }
  /// The prototype's root object; null if the prototype was torn down with its world.
  GameObject* root() const { return root_.Get(); }
  /// The file it was read from (empty for templates made in code).
  const std::string& sourcePath() const { return sourcePath_; }
  void SetSourcePath(std::string path) { sourcePath_ = std::move(path); }

 private:
  std::string name_;
  Ref<GameObject> root_;
  std::string sourcePath_;
};

}  // namespace engine
