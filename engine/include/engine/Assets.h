#pragma once
// The asset database: templates, materials, audio clips and data assets, read from the
// data folder on first request and owned here for the life of the engine.
//
//   auto* stages = engine::Assets::Load<StageDataObject>("StageDatasObject");  // data/StageDatasObject.json
//   engine::Template* box = engine::Assets::Find<engine::Template>("Box");      // data/templates/Box.json
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/DataAsset.h"
#include "engine/Engine.h"
#include "engine/Material.h"
#include "engine/Object.h"
#include "engine/Template.h"

namespace engine {

class TypeInfo;

/// One engine's assets. Lookups never throw: a missing or broken asset gives null
/// (and one "DATA: " log line from whoever needed it).
class AssetDatabase : public EngineSystem {
 public:
  AssetDatabase();
  /// A database over `root` from the start, so no file of the default folder is read.
  explicit AssetDatabase(std::string root);
  ~AssetDatabase() override;

  /// data/ beside the executable when there is one, else the source tree's data/.
  static std::string DefaultRoot();
  /// The current engine's data folder without creating its database: its root when it has
  /// one, else DefaultRoot(). For readers of data/ that are not assets (sounds, clips).
  static std::string CurrentRoot();
  /// The data folder (default: DefaultRoot()). Reads the project settings
  /// (layers, tags, collision matrix) of <root>/project.json when there is one.
  /// Assets already loaded stay.
  void SetRoot(std::string dir);
  const std::string& root() const { return root_; }
  /// <root>/<relative>.
  std::string PathOf(std::string_view relative) const;
  /// <root>/<relative> when it stays inside `root`: not absolute, no ".." part, and no
  /// symbolic link on the way that leads out of the (resolved) root. Otherwise nothing,
  /// and the reason in `why` ("an absolute path", "a '..' part", ...).
  static std::optional<std::string> FileInside(const std::string& root, std::string_view relative, std::string* why);

  /// An asset of kind T by name: Template, Material, AudioClip, a registered DataAsset
  /// type, or Object for any kind. Loaded assets first, then the kind's file.
  template <class T>
  T* Find(std::string_view name) {
    return dynamic_cast<T*>(Find(typeid(T), name));
  }
  Object* Find(std::type_index kind, std::string_view name);

  /// A data asset by path: the asset of that name, or <root>/<path>.json read as a T.
  template <class T>
  T* Load(std::string_view path) {
    static_assert(std::is_base_of_v<DataAsset, T>, "Load reads data assets; use Find for other kinds");
    return dynamic_cast<T*>(LoadDataAsset(typeid(T), path));
  }
  DataAsset* LoadDataAsset(std::type_index type, std::string_view path);

  /// A new template with an empty prototype root, for templates built in code.
  Template* CreateTemplate(std::string name);
  /// A template from inline JSON text (same form as a template file); null when malformed.
  Template* AddTemplateJson(std::string name, std::string_view json, std::string_view source = "<inline>");
  /// A data asset from inline JSON text ({"type": ..., "fields": {...}}); null when malformed.
  DataAsset* AddDataAssetJson(std::string name, std::string_view json, std::string_view source = "<inline>");
  /// Takes ownership of an asset made in code; lookups by its name find it.
  Object* Add(std::unique_ptr<Object> asset);
  template <class T>
  T* Add(std::unique_ptr<T> asset) {
    return static_cast<T*>(Add(std::unique_ptr<Object>(std::move(asset))));
  }

  /// Writes a data asset or template back as JSON, to `path` or the file it came from.
  bool Save(const DataAsset& asset, std::string path = {}) const;
  bool Save(const Template& asset, std::string path = {}) const;
  std::string WriteJson(const DataAsset& asset) const;
  std::string WriteJson(const Template& asset) const;

  /// Name and kind of an asset ("Template", "Material", "AudioClip" or the data type's name).
  static std::string_view NameOf(const Object* asset);
  static std::string_view KindOf(const Object* asset);
  /// "Template", "Material", "AudioClip", a data type's name, or "asset" for Object.
  static std::string KindName(std::type_index kind);
  /// True while a template's file is being read (a template cannot contain itself).
  bool IsLoading(const Template* t) const { return loadingTemplates_.count(t) != 0; }
  /// Templates being read inside each other right now.
  int templatesLoading() const { return static_cast<int>(loadingTemplates_.size()); }
  /// Why a name was refused (": the name 'x' leads out of the data folder (...)"), or ""
  /// when it was merely not found; for the asker's log line.
  std::string WhyMissing(std::string_view name) const;
  std::size_t assetCount() const { return assets_.size(); }

 private:
  Object* FindLoaded(std::type_index kind, std::string_view name) const;
  Object* LoadByName(std::type_index kind, std::string_view name);
  Template* LoadTemplateFile(std::string name, const std::string& file);
  Material* LoadMaterialFile(std::string name, const std::string& file);
  AudioClip* LoadClip(const std::string& name);
  DataAsset* LoadDataFile(const TypeInfo* type, std::string name, const std::string& file);
  DataAsset* ReadDataAsset(const TypeInfo* expected, std::string name, std::string_view json,
                           const std::string& display);
  Template* ReadTemplate(std::string name, std::string_view json, const std::string& display);
  void ReadProject();
  std::string Display(const std::string& file) const;
  /// FileInside(root, relative); a refusal is remembered under `name` for WhyMissing.
  std::optional<std::string> NamedFile(std::string_view name, const std::string& relative);
  Object* Keep(std::unique_ptr<Object> asset);

  std::string root_;
  std::vector<std::unique_ptr<Object>> assets_;
  std::unordered_map<std::string, std::vector<Object*>> byName_;
  Engine* engine_ = nullptr;  // the engine whose world holds the prototypes
  std::unordered_set<std::string> missing_;      // "<kind>/<name>" already looked for in vain
  std::unordered_set<const Template*> loadingTemplates_;  // guards templates that contain themselves
  std::unordered_map<std::string, std::string> refused_;  // name -> why it leads out of the data folder
};

/// Shorthands acting on the current engine's asset database.
class Assets {
 public:
  static AssetDatabase& Database();
  template <class T>
  static T* Load(std::string_view path) {
    return Database().Load<T>(path);
  }
  template <class T>
  static T* Find(std::string_view name) {
    return Database().Find<T>(name);
  }
  /// Before the database exists, makes it over `dir` (the default folder is never read).
  static void SetRoot(std::string dir);
  static const std::string& root() { return Database().root(); }
};

}  // namespace engine
