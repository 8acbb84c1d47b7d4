/*
 * Looks through the game's data without playing it and returns the problems found as lines of
 * text, an empty list meaning none. One pass loads the asset storage, then checks the names the
 * code uses, the theme materials, the player and overlays, the opening and at last the stage
 * table. Names expected in the storage must both load and be listed there. The checks share that
 * storage pointer, the opening's target count and one list of problems that drops repeats.
 */
#include "game/DataChecker.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/Animator.h"
#include "engine/AnimatorController.h"
#include "engine/AnimationClip.h"
#include "engine/AnimationLibrary.h"
#include "engine/Assets.h"
#include "engine/AudioClip.h"
#include "engine/ClipAnimation.h"
#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Material.h"
#include "engine/Template.h"
#include "framework/ResourceStorage.h"
#include "framework/SceneTransition.h"
#include "game/OpeningSequence.h"
#include "game/StageDataObject.h"
#include "player/PlayerBalloon.h"
#include "player/PlayerController.h"
#include "world/BrokenObject.h"
#include "world/Enemy.h"

namespace {

// What the game's code asks the asset storage for by name, besides the stage table's names.
const char* const kCodeTemplates[] = {"EventSystem",  "SceneTrasition", "UI_GameScene",     "UI_SettingPopup",
                                      "Faint_Effet",  "Hit_Effect",     "Money_Effect",     "Broken_Effect",
                                      "PlayerHit_Effect"};
const char* const kCodeMaterials[] = {"BrokenMaterial", "FadeMaterial"};
const char* const kSounds[] = {"Sound_Hit_1", "Sound_Break", "Sound_StageClear", "Sound_ExitLand", "Bgm_Loop"};
// Each theme name is spliced into four material names, so an entry added here also needs those
// four materials.
const char* const kThemes[] = {"Blue", "Yellow", "Purple"};
// Every stage opens with this one template (its number also picks the character's balloon).
constexpr const char* kOpening = "OpeningSequence1";
constexpr int kOpeningNumber = 1;
constexpr float kClearRatio = 0.6f;  // as the game forms the clear count: single precision

// Countable objects of a placed template: a breakable root counts one, an enemy one.
int Countable(engine::GameObject& root) {
  return root.GetComponent<BrokenObject>() || root.GetComponent<Enemy>() ? 1 : 0;
}

// The root's own Animator wins over one deeper in the hierarchy. Null when neither exists, which
// CheckStates turns into a problem line.
engine::Animator* FirstAnimator(engine::GameObject& root) {
  if (auto* a = root.GetComponent<engine::Animator>()) return a;
  return root.GetComponentInChildren<engine::Animator>(true);
}

}  // namespace

// Clears the results of an earlier run first, so the same checker can be run again without old
// lines mixing in.
std::vector<std::string> DataChecker::Run() {
  _problems.clear();
  _seenTemplates.clear();
  _stages = 0;
  // The loader names what it cannot resolve inside a file (a material, a clip, a mesh a
  // template points at); the game would run on with the piece unpainted, so each is a problem.
  engine::LogCapture loader;
  CheckAll();
  // Loader errors come after the checker's own findings. They pass through Problem as well, so an
  // error logged repeatedly for one file shows up once; lines of other levels are ignored.
  for (const engine::LogLine& line : loader.lines())
    if (line.level == engine::LogLevel::Error) Problem(line.text);
  return _problems;
}

void DataChecker::CheckAll() {
  // Has to come first: Listed goes through this pointer without testing it, so without the storage
  // the run ends after a single problem line.
  _storage = engine::Assets::Load<ResourceStorage>("ResourceStorageObject");
  if (!_storage) {
    Problem("ResourceStorageObject: the asset storage is missing or unreadable; nothing can be placed");
    return;
  }
  CheckFixedAssets();
  CheckThemeMaterials();
  CheckPlayerAndOverlays();
  // Must run before the stage table: it stores the opening's target count, which CheckStage adds
  // to every stage's maxCount.
  CheckOpening();
  if (StageDataObject* table = engine::Assets::Load<StageDataObject>("StageDatasObject"))
    CheckStageTable(*table);
  else
    Problem("StageDatasObject: the stage table is missing or unreadable; no stage can be built");
}

// Keeps lines in the order they were found and drops exact repeats. A breakable placed in ten
// stages is checked ten times, but its line names only the template and so appears once. The
// search is linear, which suits a short list.
void DataChecker::Problem(std::string line) {
  if (std::find(_problems.begin(), _problems.end(), line) == _problems.end()) _problems.push_back(std::move(line));
}

// Compares names only, whatever the type of the asset, and skips empty references in the list.
bool DataChecker::Listed(const std::string& name) const {
  for (const engine::Ref<engine::Object>& ref : _storage->objs)
    if (ref.Get() && engine::AssetDatabase::NameOf(ref.Get()) == name) return true;
  return false;
}

// Reports at most one problem per call: an asset that cannot be read is not also called unlisted.
// `where` names the user of the asset and leads the line, so the same missing asset gives one line
// per user.
void DataChecker::RequireAsset(const std::string& name, const std::string& kind, const std::string& where) {
  engine::Object* asset = nullptr;
  std::string file;
  if (kind == "template") {
    asset = engine::Assets::Find<engine::Template>(name);
    file = "templates/" + name + ".json";
  } else if (kind == "material") {
    asset = engine::Assets::Find<engine::Material>(name);
    file = "materials/" + name + ".json";
  } else {
    // Any kind other than "template" or "material" ends up here and is looked up as a sound.
    asset = engine::Assets::Find<engine::AudioClip>(name);
    file = "sounds/" + name + ".wav";
  }
  if (!asset)
    Problem(fmt::format("{}: {} '{}' cannot be read ({} is missing or broken)", where, kind, name, file));
  else if (!Listed(name))
    Problem(fmt::format("{}: {} '{}' is not listed in ResourceStorageObject", where, kind, name));
}

// Gives the template's root for closer checks, or null when it cannot be used, in which case
// callers skip what they would have looked at inside. An unlisted template counts as unusable even
// if it loads.
engine::GameObject* DataChecker::TemplateRoot(const std::string& name, const std::string& where) {
  RequireAsset(name, "template", where);
  engine::Template* t = engine::Assets::Find<engine::Template>(name);
  if (!t || !t->root() || !Listed(name)) return nullptr;
  // Records each usable template once, however many stages place it.
  if (std::find(_seenTemplates.begin(), _seenTemplates.end(), name) == _seenTemplates.end())
    _seenTemplates.push_back(name);
  return t->root();
}

void DataChecker::CheckFixedAssets() {
  for (const char* name : kCodeTemplates) RequireAsset(name, "template", "game code");
  for (const char* name : kCodeMaterials) RequireAsset(name, "material", "game code");
  for (const char* name : kSounds) RequireAsset(name, "sound", "sounds");
}

void DataChecker::CheckThemeMaterials() {
  for (const char* theme : kThemes) {
    // For "Blue" this asks for Probs_Blue, then Map_Blue_Floor, Map_Blue_Wall and Map_Blue_Top.
    RequireAsset(fmt::format("Probs_{}", theme), "material", "theme " + std::string(theme));
    for (const char* surface : {"Floor", "Wall", "Top"})
      RequireAsset(fmt::format("Map_{}_{}", theme, surface), "material", "theme " + std::string(theme));
  }
}

// Follows the chain from Animator to controller to state to clip. A missing Animator or controller
// ends the check with one line, since nothing further can be looked up; a missing state does not
// stop the others from being checked. `owner` starts each line.
void DataChecker::CheckStates(engine::Animator* animator, const std::string& owner,
                              const std::vector<std::string>& states) {
  if (!animator) {
    Problem(fmt::format("{}: no Animator to play {}", owner, fmt::join(states, "/")));
    return;
  }
  engine::AnimatorController* controller = animator->controllerAsset();
  if (!controller) {
    Problem(fmt::format("{}: animator controller '{}' cannot be read (anim/{}.json)", owner, animator->controller,
                        animator->controller));
    return;
  }
  for (const std::string& state : states) {
    // A state without a clip name is accepted; only a named clip has to be readable.
    const engine::AnimatorState* s = controller->FindState(state);
    if (!s)
      Problem(fmt::format("{}: controller '{}' has no state '{}'", owner, controller->name(), state));
    else if (!s->clip.empty() && !engine::AnimationLibrary::Current().Clip(s->clip))
      Problem(fmt::format("{}: controller '{}' state '{}' plays clip '{}', which cannot be read", owner,
                          controller->name(), state, s->clip));
  }
}

void DataChecker::CheckPlayerAndOverlays() {
  // Looked up directly instead of through TemplateRoot, so the player template need not be listed
  // in the asset storage.
  engine::Template* playerTemplate = engine::Assets::Find<engine::Template>("Player");
  if (!playerTemplate || !playerTemplate->root())
    Problem("game scene: template 'Player' cannot be read (templates/Player.json is missing or broken)");
  else if (engine::GameObject* player = playerTemplate->root()) {
    auto* controller = player->GetComponent<PlayerController>();
    // The Animator assigned on the controller takes precedence; searching the hierarchy is the
    // fallback when there is no controller or its reference is empty.
    engine::Animator* body = controller && controller->anim ? controller->anim.Get() : FirstAnimator(*player);
    CheckStates(body, "template 'Player'", {"Idle", "Default", "Move"});
    auto* balloon = player->GetComponentInChildren<PlayerBalloon>(true);
    // Takes the balloon's assigned Animator, else the one on the balloon's own object. Without a
    // balloon it stays null, and CheckStates reports that as a missing Animator.
    engine::Animator* ballonAnim = balloon && balloon->anim ? balloon->anim.Get()
                                   : balloon                 ? balloon->gameObject()->GetComponent<engine::Animator>()
                                                             : nullptr;
    // With opening number 1 the balloon needs the states "Type1" and "Hide".
    CheckStates(ballonAnim, "template 'Player' balloon", {fmt::format("Type{}", kOpeningNumber), "Hide"});
  }
  if (engine::GameObject* overlay = TemplateRoot("SceneTrasition", "game code")) {
    auto* transition = overlay->GetComponent<SceneTransition>();
    engine::Animator* a = transition && transition->anim ? transition->anim.Get()
                                                         : overlay->GetComponent<engine::Animator>();
    CheckStates(a, "template 'SceneTrasition'", {"FadeIn", "FadeOut"});
  }
  if (engine::GameObject* hud = TemplateRoot("UI_GameScene", "game code")) {
    engine::ClipAnimation* clips = nullptr;
    // Goes by object name; if several objects are called StageClear, the last one found is used.
    for (engine::ClipAnimation* c : hud->GetComponentsInChildren<engine::ClipAnimation>(true))
      if (c->gameObject()->name() == "StageClear") clips = c;
    for (const char* clip : {"ShowStageClear", "HideStageClear"}) {
      // A clip is offered when it is either the component's single clip or in its list. With no
      // banner found, both clips are reported as not offered.
      bool offered = clips && (clips->clip == clip ||
                               std::find(clips->clips.begin(), clips->clips.end(), clip) != clips->clips.end());
      if (!offered)
        Problem(fmt::format("template 'UI_GameScene': the StageClear banner's Animation offers no clip '{}'", clip));
      else if (!engine::AnimationLibrary::Current().Clip(clip))
        Problem(fmt::format("template 'UI_GameScene': clip '{}' cannot be read (anim/{}.json)", clip, clip));
    }
  }
}

// Counts the breakables and enemies anywhere below the opening's root and compares the sum with
// the number the sequence declares.
void DataChecker::CheckOpening() {
  engine::GameObject* opening = TemplateRoot(kOpening, "every stage's opening");
  if (!opening) return;
  auto* sequence = opening->GetComponent<OpeningSequence>();
  if (!sequence) {
    Problem(fmt::format("template '{}': no OpeningSequence on its root", kOpening));
    return;
  }
  int countable = 0;
  for (BrokenObject* b : opening->GetComponentsInChildren<BrokenObject>(true)) {
    ++countable;
    CheckBreakable(*b->gameObject(), kOpening);
  }
  for (Enemy* e : opening->GetComponentsInChildren<Enemy>(true)) {
    ++countable;
    // "Yelling" is already among the states CheckEnemy requires, so passing it adds no further
    // state.
    CheckEnemy(*e->gameObject(), e->gameObject()->name(), "Yelling", fmt::format("template '{}'", kOpening));
  }
  if (sequence->targetCount != countable)
    Problem(fmt::format("template '{}': targetCount {} but the opening holds {} countable objects", kOpening,
                        sequence->targetCount, countable));
  // The declared number is kept, not the counted one, so a mismatch reported above also carries
  // into the clear counts worked out later.
  _openingTargets = sequence->targetCount;
}

// Only colliders on the root itself are counted, so those on children neither satisfy nor break
// the rule. An Animator is optional, but one that is present must have both states.
void DataChecker::CheckBreakable(engine::GameObject& root, const std::string& templateName) {
  std::size_t colliders = root.GetComponents<engine::Collider>().size();
  if (colliders != 1)
    Problem(fmt::format("template '{}': {} colliders on the breakable's root '{}'; it needs exactly one hit collider",
                        templateName, colliders, root.name()));
  if (auto* animator = root.GetComponent<engine::Animator>())
    CheckStates(animator, fmt::format("template '{}'", templateName), {"Init", "Broken"});
}

// `where` tells which placement is meant and starts each line, so one faulty enemy template is
// reported again for every place that uses it.
void DataChecker::CheckEnemy(engine::GameObject& root, const std::string& templateName, const std::string& animName,
                             const std::string& where) {
  auto* enemy = root.GetComponent<Enemy>();
  if (!enemy) {
    Problem(fmt::format("{}: template '{}' is placed as an enemy but has no Enemy component", where, templateName));
    return;
  }
  engine::Animator* a = enemy->anim ? enemy->anim.Get() : FirstAnimator(root);
  std::vector<std::string> states{"Yelling", "Hitted"};
  // The placement's own animation goes in front of the two fixed states. An empty name or
  // "Yelling" adds nothing, which keeps the list free of repeats.
  if (!animName.empty() && animName != "Yelling") states.insert(states.begin(), animName);
  CheckStates(a, where + fmt::format(" enemy '{}'", templateName), states);
}

void DataChecker::CheckStageTable(StageDataObject& table) {
  if (table.stageDatas.empty()) {
    Problem("StageDatasObject: no stage records");
    return;
  }
  int last = table.GetLastStgaeNum();
  // Looks for gaps: with a last stage of 3, the numbers 0, 1, 2 and 3 must each be found.
  for (int n = 0; n <= last; ++n)
    if (!table.GetStage(n)) Problem(fmt::format("StageDatasObject: no record carries stage {} (0 to {} must all be present)", n, last));
  std::vector<int> seen;
  for (const StageData& stage : table.stageDatas) {
    // Only the first record with a given number goes on to be checked. Later ones are reported and
    // skipped, so their contents yield no lines about a stage that is never built from them.
    if (std::find(seen.begin(), seen.end(), stage.stageNum) != seen.end()) {
      Problem(fmt::format("StageDatasObject: two records carry stage {}; the game only ever builds the first",
                          stage.stageNum));
      continue;
    }
    seen.push_back(stage.stageNum);
    if (stage.stageNum < 0) {
      Problem(fmt::format("StageDatasObject: stage {} has a negative number and is never built", stage.stageNum));
      continue;
    }
    CheckStage(stage);
    // Counts the records that were really checked, leaving out repeated and negative numbers.
    ++_stages;
  }
}

void DataChecker::CheckStage(const StageData& stage) {
  const std::string where = fmt::format("stage {}", stage.stageNum);
  // Does not return here: the enemies and the counts of an empty stage are still checked.
  if (stage.objects.empty()) Problem(where + ": no objects; the build stops before placing anything");
  int countable = 0;
  for (std::size_t i = 0; i < stage.objects.size(); ++i) {
    const std::string& name = stage.objects[i].name;
    engine::GameObject* root = TemplateRoot(name, fmt::format("{} object {}", where, i));
    // A template that cannot be used adds nothing to the count, so one bad name can also bring up
    // the maxCount line below.
    if (!root) continue;
    // Adds zero for plain furnishings, which are neither breakable nor enemy, so they must be left
    // out of maxCount.
    countable += Countable(*root);
    if (root->GetComponent<BrokenObject>()) CheckBreakable(*root, name);
  }
  for (std::size_t i = 0; i < stage.enemies.size(); ++i) {
    const EnemyData& e = stage.enemies[i];
    engine::GameObject* root = TemplateRoot(e.name, fmt::format("{} enemy {}", where, i));
    if (!root) continue;
    // Every usable enemy entry counts as one, even if CheckEnemy then finds no Enemy component on
    // it.
    ++countable;
    CheckEnemy(*root, e.name, e.animName, fmt::format("{} enemy {}", where, i));
  }
  // maxCount covers the stage's own objects and enemies only; the opening's targets are added
  // separately below.
  if (stage.maxCount != countable)
    Problem(fmt::format("{}: maxCount {} but the stage places {} countable objects", where, stage.maxCount, countable));
  // The cast drops the fraction: 10 objects plus 3 opening targets give 7.8, so 7 breaks. A total
  // of 1 gives 0.6, hence 0, and is reported; a total of 2 gives 1 and passes.
  int clear = static_cast<int>(static_cast<float>(stage.maxCount + _openingTargets) * kClearRatio);
  if (clear < 1)
    Problem(fmt::format("{}: clears after {} breaks; a stage must need at least one", where, clear));
}
