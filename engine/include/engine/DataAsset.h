#pragma once
#include <string>

#include "engine/Object.h"

namespace engine {

/// Base of data assets: registered record types stored as JSON files (stage tables,
/// asset storages, ...). Derive from it, register the type with Registry::Record<T>,
/// and load it with Assets::Load<T>(path). The asset database owns every instance.
class DataAsset : public Object {
 public:
  DataAsset() = default;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  /// The file it was read from (empty for assets made in code); Save writes it back there.
  const std::string& sourcePath() const { return sourcePath_; }
  void SetSourcePath(std::string path) { sourcePath_ = std::move(path); }

  /// Called once its fields have been read, to build derived state (lookup tables, caches).
  virtual void OnAfterRead() {}

 private:
  std::string name_;
  std::string sourcePath_;
};

}  // namespace engine
