#pragma once
// The shipped game brought up in-process for frame benchmarks: the "Game" scene on a fresh
// engine (windowed with the real renderer, or headless), with generated stages appended to
// the stage table, one stage built the way the game builds it.
#include <benchmark/benchmark.h>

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
/// caps, a rug) and breakable props standing in rows with a clear patch round the
/// character, each turned to face the camera or away. A room too small for the rows grows,
/// so no two props overlap and the stage comes to rest as a shipped one does.
inline StageData GeneratedStage(int stageNum, int total) {
  struct Prop {
    const char* name;
    float width;  // along the row, metres, from its collider
  };
  const Prop props[] = {{"Box_Crate", 0.7f}, {"Chair", 0.65f}, {"Vase", 0.4f},     {"Lamp", 0.6f},      {"Plant", 0.6f},
                        {"TV", 1.2f},        {"SaftyBox", 0.8f}, {"Table", 1.6f}, {"Bookshelf", 1.42f}};
  const int kinds = static_cast<int>(sizeof(props) / sizeof(props[0]));
  const int propCount = std::max(total - 8, 0);
  const float gap = 0.3f, rowPitch = 1.35f;
  std::vector<ObjectData> placed;
  float half = 5.15f;
  engine::Vec3 player;
  for (;; half += 0.5f) {  // the smallest room the rows fit in
    placed.clear();
    player = engine::Vec3(0, 0, -half + 2.0f);
    const float edge = half - 0.6f;
    float x = -edge, z = -edge + 0.5f;
    for (int i = 0; z <= edge - 0.5f && static_cast<int>(placed.size()) < propCount;) {
      const Prop& p = props[i % kinds];
      if (x + p.width > edge) {
        x = -edge;
        z += rowPitch;
        continue;
      }
      engine::Vec3 at(x + p.width * 0.5f, 0, z);
      x += p.width + gap;
      if (std::abs(at.x - player.x) < 1.6f && std::abs(at.z - player.z) < 1.6f) continue;  // the character's patch
      placed.push_back({p.name, at, {0, i % 3 == 2 ? 180.0f : 0.0f, 0}, {1, 1, 1}});
      ++i;
    }
    if (static_cast<int>(placed.size()) >= propCount) break;
  }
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
  objects.insert(objects.end(), placed.begin(), placed.end());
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

/// The p-th quantile (0..1) of v, nearest rank; 0 for no samples.
inline double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

/// One frame, finished: the swap's fence has been placed, and reading a pixel waits for it.
inline double FinishedFrame(engine::Engine& eng) {
  double start = Now();
  eng.RunFrame();
  benchmark::DoNotOptimize(eng.System<engine::Renderer>().ReadPixels(1, 1));
  return Now() - start;
}

}  // namespace benchrig
