/*
 * Loads scenes from JSON files, either at once or as queued operations that advance by one stage a
 * frame. Read turns a scene name into a checked document held by the operation, and Activate swaps
 * the current scene for the one that document describes. Both ways in share these two steps and
 * the queue: Load runs them back to back unless the frame body is running, while OnFrameStart
 * spreads them out with a template preload between. Activate needs the document left by a
 * successful Read, and releases it when done.
 */
#include "engine/SceneLoader.h"

#include <fstream>
#include <sstream>

#include "core/WorldFrame.h"
#include "data/JsonValue.h"
#include "data/ObjectReader.h"
#include "engine/Assets.h"
#include "engine/GameObject.h"
#include "engine/World.h"

namespace engine {

namespace {

// Progress moves in steps: 0.45 once the file is parsed, 0.9 once its templates are loaded, and 1
// when Activate ends.
constexpr float kReadProgress = 0.45f;
constexpr float kReadyProgress = 0.9f;

// Templates named anywhere in the scene, so activation does not wait for their files.
void PreloadTemplates(const Json& j, AssetDatabase& assets) {
  if (j.is_object()) {
    if (auto it = j.find("template"); it != j.end() && it->is_string()) assets.Find<Template>(it->get<std::string>());
    // Iterating a JSON object visits its values, so templates named at any depth are found.
    for (auto& v : j) PreloadTemplates(v, assets);
  } else if (j.is_array()) {
    for (auto& v : j) PreloadTemplates(v, assets);
  }
}

std::string SceneFile(const std::string& name) { return "scenes/" + name + ".json"; }

}  // namespace

std::shared_ptr<SceneLoadOperation> SceneLoader::LoadAsync(std::string name) {
  auto op = std::make_shared<SceneLoadOperation>(std::move(name));
  queue_.push_back(op);
  return op;
}

bool SceneLoader::Load(std::string name) {
  auto op = std::make_shared<SceneLoadOperation>(std::move(name));
  if (!Read(*op)) return false;
  World& world = Engine::Current()->world();
  if (WorldFrame::InBody(world)) {
    // Destroying the scene under the callback that asked would pull objects out of the
    // lists the frame is walking; the switch waits for the next frame start.
    op->stage_ = 2;
    op->progress_ = kReadyProgress;
    queue_.push_back(op);
    return true;
  }
  Activate(*op);
  return true;
}

// A lone request is read in the first frame, preloads its templates in the second and activates in
// the third at the earliest.
void SceneLoader::OnFrameStart() {
  // One stage a frame, for the request at the front of the queue.
  while (!queue_.empty()) {
    // A copy of the shared pointer, so the operation outlives its removal from the queue below.
    std::shared_ptr<SceneLoadOperation> op = queue_.front();
    if (op->stage_ == 0) {
      if (!Read(*op)) {
        queue_.pop_front();
        // A failed read uses up no stage; the next request gets its turn in the same frame.
        continue;
      }
      op->stage_ = 1;
      op->progress_ = kReadProgress;
      return;
    }
    if (op->stage_ == 1) {
      PreloadTemplates(*std::static_pointer_cast<Json>(op->document_), Engine::Current()->System<AssetDatabase>());
      op->stage_ = 2;
      op->progress_ = kReadyProgress;
      return;
    }
    // A request held back here stays at the front, so those behind it wait too.
    if (!op->allowSceneActivation) return;
    queue_.pop_front();
    Activate(*op);
    return;
  }
}

// On failure both failed_ and done_ are set, so a caller polling for the end also sees a load that
// went wrong.
bool SceneLoader::Read(SceneLoadOperation& op) {
  AssetDatabase& assets = Engine::Current()->System<AssetDatabase>();
  auto fail = [&] {
    op.failed_ = true;
    op.done_ = true;
    return false;
  };
  std::string why;
  // The name is checked as part of the full relative path, before any file is opened: "level1"
  // becomes "scenes/level1.json".
  if (!AssetDatabase::FileInside(assets.root(), SceneFile(op.scene_), &why)) {
    Log::Error("DATA: no scene '{}': the name leads out of the data folder: {} ({})", op.scene_, why,
               SceneFile(op.scene_));
    return fail();
  }
  std::string file = assets.PathOf(SceneFile(op.scene_));
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Log::Error("DATA: no scene '{}' (no file {})", op.scene_, file);
    return fail();
  }
  std::ostringstream text;
  text << in.rdbuf();
  auto j = ParseJson(text.str(), SceneFile(op.scene_));
  if (!j) return fail();
  if (!j->is_object() || !j->contains("objects") || !(*j)["objects"].is_array()) {
    Log::Error("DATA: {}: expected {{\"objects\": [...]}}, got {}", SceneFile(op.scene_), Describe(*j));
    return fail();
  }
  op.document_ = std::make_shared<Json>(std::move(*j));
  return true;
}

void SceneLoader::Activate(SceneLoadOperation& op) {
  Engine& engine = *Engine::Current();
  World& world = engine.world();
  const Json& doc = *std::static_pointer_cast<Json>(op.document_);
  world.DestroyNonPersistent();

  std::string file = SceneFile(op.scene_);
  ObjectReader reader(world, engine.System<AssetDatabase>(), file, CopyMode::Detached);
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "objects") Log::Error("DATA: {}: unknown key '{}' (a scene lists its \"objects\")", file, it.key());
  for (const Json& entry : doc["objects"]) reader.Read(entry, nullptr, "GameObject", "");
  // Runs after the whole list is read, so that an entry can refer to one further down.
  reader.ResolveRefs();
  reader.PreloadAssets();

  // The new scene is the active one while its objects wake.
  active_ = op.scene_;
  ++activations_;
  activating_ = true;
  // Waking one root can destroy another, so the roots are held as handles and each is looked up
  // just before it enters.
  std::vector<Ref<GameObject>> roots(reader.roots().begin(), reader.roots().end());
  for (auto& root : roots)
    if (GameObject* r = root.Get()) world.EnterScene(r);
  activating_ = false;

  op.document_.reset();
  op.progress_ = 1;
  op.done_ = true;
}

std::shared_ptr<SceneLoadOperation> LoadSceneAsync(std::string name) {
  return Engine::Current()->System<SceneLoader>().LoadAsync(std::move(name));
}

bool LoadScene(std::string name) { return Engine::Current()->System<SceneLoader>().Load(std::move(name)); }

void DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  // The flag is set on a child as well; the warning does not undo it.
  object->SetPersistent(true);
  if (object->parent())
    Log::Warning("DATA: '{}' is marked to survive scene loads, but only roots do; it goes with its root",
                 object->name());
}

}  // namespace engine
