#pragma once
// The shipped game brought up in-process for frame benchmarks: the "Game" scene on a fresh
// engine (windowed with the real renderer, or headless), with generated stages appended to
// the stage table, one stage built the way the game builds it.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "engine/SceneLoader.h"
#include "engine/Window.h"
#include "engine/World.h"
#include "framework/Managers.h"
#include "framework/ResourceManager.h"
#include "game/GameLibrary.h"
#include "game/GameManager.h"
#include "game/StageDataObject.h"

namespace benchrig {

/// Placed objects of the shipped stages and of the generated ones.
inline int PlacedObjects() {
  int n = 0;
  for (const char* parentName : {"HittedObejcts", "Rooms"})
    if (engine::GameObject* parent = engine::Engine::Current()->world().Find(parentName))
      n += parent->transform()->childCount();
  return n;
}

/// A stage record of `total` placed objects: the shipped room (floor, three walls, their
/// caps, a rug) and breakable props on a grid with a clear patch round the player. Rooms
/// too small for the grid grow, so the props never overlap and the stage comes to rest.
inline StageData GeneratedStage(int stageNum, int total) {
  const char* props[] = {"Box_Crate", "Chair", "Vase", "Lamp", "Plant", "TV", "SaftyBox", "Table", "Bookshelf"};
  const int propCount = std::max(total - 8, 0);
  const float spacing = 1.05f;
  const int side = static_cast<int>(std::ceil(std::sqrt(propCount + 6.0f)));
  const float half = std::max(5.15f, side * spacing * 0.5f + 0.65f);
  const engine::Vec3 player(0, 0, -half + 2.0f);
  std::vector<ObjectData> objects = {
      {"Ground", {0, -0.1f, 0}, {0, 0, 0}, {2 * half + 0.3f, 0.2f, 2 * half + 0.3f}},
      {"Wall", {0, 1.5f, half}, {0, 0, 0}, {2 * half + 0.3f, 3, 0.3f}},
      {"Wall", {-half, 1.5f, -0.15f}, {0, 0, 0}, {0.3f, 3, 2 * half}},
      {"Wall", {half, 1.5f, -0.15f}, {0, 0, 0}, {0.3f, 3, 2 * half}},
      {"Top", {0, 3.1f, half}, {0, 0, 0}, {2 * half + 0.6f, 0.2f, 0.6f}},
      {"Top", {-half, 3.1f, -0.3f}, {0, 0, 0}, {0.6f, 0.2f, 2 * half}},
      {"Top", {half, 3.1f, -0.3f}, {0, 0, 0}, {0.6f, 0.2f, 2 * half}},
      {"Room_Rug", {0, 0, 0.6f}, {0, 0, 0}, {5, 1, 3.4f}},
  };
  const float start = -(side - 1) * spacing * 0.5f;
  for (int i = 0, placed = 0; placed < propCount && i < side * side * 2; ++i) {
    engine::Vec3 at(start + (i % side) * spacing, 0, start + (i / side) * spacing);
    if (glm::length(at - player) < 1.4f) continue;  // where the character stands
    const char* name = props[placed % (sizeof(props) / sizeof(props[0]))];
    objects.push_back({name, at, {0, static_cast<float>((placed * 37) % 360), 0}, {1, 1, 1}});
    ++placed;
  }
  return StageData(stageNum, propCount, player, std::move(objects), {});
}

/// Appends generated stages of these object counts to the loaded stage table; returns the
/// stage number of each.
inline std::vector<int> AddGeneratedStages(const std::vector<int>& totals) {
  std::vector<int> numbers;
  auto* table = engine::Assets::Load<StageDataObject>("StageDatasObject");
  if (!table) return numbers;
  for (int total : totals) {
    int number = table->GetLastStgaeNum() + 1;
    StageData s = GeneratedStage(number, total);
    table->SetStage(number, s.maxCount, s.playerPos, s.exitPos, s.objects, s.enemies);
    numbers.push_back(number);
  }
  return numbers;
}

inline int ShippedStageCount() {
  auto* table = engine::Assets::Load<StageDataObject>("StageDatasObject");
  return table ? static_cast<int>(table->stageDatas.size()) : 0;
}

/// The game on a fresh engine with the "Game" scene loaded and nothing built yet; the stage
/// to build is stored before the scene's delayed start builds it.
struct GameRun {
  GameRun(bool windowed, engine::Window* window) {
    engine::EngineSettings s;
    s.headless = !windowed;
    s.unpaced = true;
    s.seed = 11;
    eng = std::make_unique<engine::Engine>(s);
    if (windowed && window) {
      window->AttachTo(*eng);
      eng->System<engine::Renderer>();
    }
    smashroom::RegisterGameTypes();
    engine::Assets::SetRoot(SMASHROOM_SOURCE_DATA_DIR);
    ok = engine::LoadScene("Game");
  }
  std::unique_ptr<engine::Engine> eng;
  bool ok = false;
};

inline double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace benchrig
