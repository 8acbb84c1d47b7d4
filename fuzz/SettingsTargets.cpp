// Targets for the files that are not assets: the layer table, input scripts and the
// preferences store.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Instantiate.h"
#include "engine/Layers.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/SceneLoader.h"
#include "engine/World.h"
#include "fuzz/LoaderSession.h"
#include "fuzz/LoaderTargets.h"

namespace fuzz {

namespace {

namespace fs = std::filesystem;

constexpr int kInputsPerEngine = 256;

// Every question the game asks of the layer table, of every layer.
void AskLayers() {
  for (int layer = -1; layer <= engine::kLayerCount; ++layer) {
    std::string name = engine::Layers::LayerToName(layer);
    engine::Layers::NameToLayer(name);
    engine::Layers::CollisionMask(layer);
    engine::Layers::LayersCollide(layer, 0);
  }
  for (const std::string& tag : engine::Layers::Tags()) engine::Layers::NameToLayer(tag);
  engine::Layers::GetMask({"Player", "Enemy", "Map", "BrokenParts"});
  engine::Layers::LayerFromData("Weapon", "fuzz");
}

void RemoveStore(const std::string& path) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path(), ec))
    if (entry.path().filename().string().starts_with(fs::path(path).filename().string()))
      fs::remove(entry.path(), ec);
}

// What the game does with its store over a run: read the stage numbers and settings, write
// a clear in one go, reset the progress.
void UseStore(engine::Preferences& prefs) {
  prefs.GetInt("StageNum", 0);
  prefs.GetInt("FakeStageNum", -1);
  prefs.HasKey("Sound");
  prefs.SetInts({{"StageNum", prefs.GetInt("StageNum") + 1}, {"FakeStageNum", 7}});
  prefs.SetInt("Vibrate", 1);
  prefs.DeleteKeys({"StageNum", "FakeStageNum"});
  prefs.GetInt("Vibrate", 0);
}

}  // namespace

int FeedProject(const uint8_t* data, std::size_t size) {
  LoaderSession& s = LoaderSession::Get(kInputsPerEngine);
  engine::LogCapture quiet;  // lines are expected; only crashes count
  s.Write("project.json", data, size);
  // The data folder's table is read when its folder is set, as at start-up.
  engine::Assets::Database().SetRoot(s.root());
  AskLayers();
  // Pieces that meet on layers the table names, settling under physics.
  for (const char* name : {"Ground", "Box_Crate", "Vase", "Exit"}) engine::Instantiate(std::string_view(name));
  s.engine().RunFrames(4);
  s.engine().world().DestroyNonPersistent();
  return 0;
}

int FeedInputScript(const uint8_t* data, std::size_t size) {
  LoaderSession& s = LoaderSession::Get(kInputsPerEngine);
  engine::LogCapture quiet;
  // The events reach the game's own screen: its buttons, the tap to start, the drag.
  if (s.FreshEngine()) engine::LoadScene("Game");
  std::string path = s.Write("input/fuzz.txt", data, size);
  std::unique_ptr<engine::ScriptedInput> script = engine::ScriptedInput::FromFile(path);
  if (script) {
    s.engine().SetInputSource(std::move(script));
    s.engine().RunFrames(60);
    s.engine().SetInputSource(nullptr);
  }
  return 0;
}

int FeedPrefs(const uint8_t* data, std::size_t size) {
  LoaderSession& s = LoaderSession::Get(kInputsPerEngine);
  engine::LogCapture quiet;
  // A store the player named and the game's own place: the two ways a file is opened.
  for (engine::PrefsLocation where : {engine::PrefsLocation::Chosen, engine::PrefsLocation::Default}) {
    std::string path = s.Write("prefs/" + s.FreshName() + ".sqlite3", data, size);
    {
      engine::Preferences prefs(path, where);
      UseStore(prefs);
    }
    {
      engine::Preferences again(path, where);  // what the last run left
      again.GetInt("Vibrate", 0);
    }
    RemoveStore(path);
  }
  return 0;
}

}  // namespace fuzz
