// Targets for the game's two data assets: the stage table and the asset storage.
#include <string>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneLoader.h"
#include "framework/Managers.h"
#include "framework/ResourceManager.h"
#include "framework/ResourceStorage.h"
#include "fuzz/LoaderSession.h"
#include "fuzz/LoaderTargets.h"
#include "game/GameManager.h"
#include "game/StageDataObject.h"

namespace fuzz {

namespace {

// The game scene with its hub, started once per engine on the shipped data.
void StartGame(LoaderSession& s) {
  if (!s.FreshEngine()) return;
  engine::LoadScene("Game");
  s.engine().RunFrames(2);
}

// Tears the current stage down and builds stage `number` of the table in use, the way the
// game moves on after a clear, then lets it run.
void BuildStage(LoaderSession& s, int number) {
  GameManager& game = Managers::Game();
  game.SetStageNum(number);
  game.GoNextStage();
  s.engine().RunFrames(4);
}

}  // namespace

int FeedStageTable(const uint8_t* data, std::size_t size) {
  LoaderSession& s = LoaderSession::Get(64);
  engine::LogCapture quiet;  // lines are expected; only crashes count
  StartGame(s);
  std::string name = s.FreshName();
  s.Write(name + ".json", data, size);
  StageDataObject* table = engine::Assets::Load<StageDataObject>(name);
  if (!table) return 0;
  Managers::Game().stageDatas = table;
  // The first record and the last: a table's own numbering decides both.
  if (!table->stageDatas.empty()) BuildStage(s, table->stageDatas.front().stageNum);
  BuildStage(s, table->GetLastStgaeNum());
  return 0;
}

int FeedAssetStorage(const uint8_t* data, std::size_t size) {
  LoaderSession& s = LoaderSession::Get(64);
  engine::LogCapture quiet;
  StartGame(s);
  std::string name = s.FreshName();
  s.Write(name + ".json", data, size);
  auto* list = engine::Assets::Load<ResourceStorage>(name);
  if (!list) return 0;
  // The hub starts over on this storage: nothing looked up before counts, the theme
  // materials come from it, and a stage is built from its templates.
  ResourceManager& resources = Managers::Resource();
  resources.storage = list;
  resources.loadedAssets.clear();
  resources.colorMaterials.clear();
  resources.isSetMaterial = false;
  resources.SetRoomMaterials();
  BuildStage(s, 0);
  return 0;
}

}  // namespace fuzz
