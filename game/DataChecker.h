#pragma once
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Animator;
}  // namespace engine
class ResourceStorage;
class StageDataObject;
struct StageData;

/// Checks the game's data as the running game will use it, without a window or a scene:
/// the stage table, the names it and the game's code ask the asset storage for, the animator
/// states the code plays, every stage's counts, the breakables' hit colliders, the opening and
/// the theme materials. Reads the assets through the engine's asset database of the current
/// engine (set its root first); problems come back one line each, empty when all is well.
/// What the asset loader reports as an error while the check reads the files counts too.
class DataChecker {
 public:
  std::vector<std::string> Run();

  /// How many stage records and templates the last run looked at (for the summary line).
  int stagesChecked() const { return _stages; }
  int templatesChecked() const { return static_cast<int>(_seenTemplates.size()); }

 private:
  void CheckAll();
  void CheckStageTable(StageDataObject& table);
  void CheckStage(const StageData& stage);
  void CheckFixedAssets();
  void CheckThemeMaterials();
  void CheckOpening();
  void CheckPlayerAndOverlays();
  /// A breakable's root: one hit collider, and "Init"/"Broken" when it animates.
  void CheckBreakable(engine::GameObject& root, const std::string& templateName);
  void CheckEnemy(engine::GameObject& root, const std::string& templateName, const std::string& animName,
                  const std::string& where);
  void CheckStates(engine::Animator* animator, const std::string& owner, const std::vector<std::string>& states);

  /// The template's prototype root when the storage lists it and its file reads; else null
  /// and one problem line (`where` says who asked for it).
  engine::GameObject* TemplateRoot(const std::string& name, const std::string& where);
  void RequireAsset(const std::string& name, const std::string& kind, const std::string& where);
  bool Listed(const std::string& name) const;
  void Problem(std::string line);

  ResourceStorage* _storage = nullptr;
  std::vector<std::string> _problems;
  std::vector<std::string> _seenTemplates;
  int _stages = 0;
  int _openingTargets = 0;
};
