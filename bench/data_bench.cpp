// Data benchmarks: instantiating and destroying a 20-object template against copying the
// same data as plain structs, and loading a game-like scene from data/test/.
//   build/<you>-rel/bench/data_bench
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Instantiate.h"
#include "engine/Log.h"
#include "engine/MeshFilter.h"
#include "engine/Registry.h"
#include "engine/SceneLoader.h"
#include "engine/World.h"

#include "BenchSupport.h"

using namespace engine;

namespace {

constexpr int kTemplateObjects = 20;

/// What a breakable prop carries in data: the fields of the fixture templates.
class BenchProp : public Component {
 public:
  int hp = 3;
  float pushPower = 2;
  Vec3 pushDir{0, 1, 0};
  Color brokenColor = Color::White();
  std::string breakAnim = "Broken";
  bool countable = true;
  Ref<GameObject> pieces;
};

void RegisterBenchTypes() {
  RegisterEngineTypes();
  Registry::Instance()
      .Component<BenchProp>("BenchProp")
      .Field("hp", &BenchProp::hp)
      .Field("pushPower", &BenchProp::pushPower)
      .Field("pushDir", &BenchProp::pushDir)
      .Field("brokenColor", &BenchProp::brokenColor)
      .Field("breakAnim", &BenchProp::breakAnim)
      .Field("countable", &BenchProp::countable)
      .Field("pieces", &BenchProp::pieces);
}

std::string FixtureRoot() { return std::string(SMASHROOM_SOURCE_DATA_DIR) + "/test"; }

/// The same data as the template's objects, as one flat struct each.
struct PlainObject {
  std::string name;
  std::string tag;
  int layer = 0;
  bool active = true;
  Vec3 position{0, 0, 0};
  Quat rotation{1, 0, 0, 0};
  Vec3 scale{1, 1, 1};
  int parent = -1;
  PrimitiveMesh mesh = PrimitiveMesh::Cube;
  int hp = 3;
  float pushPower = 2;
  Vec3 pushDir{0, 1, 0};
  Color brokenColor = Color::White();
  std::string breakAnim = "Broken";
  bool countable = true;
  int pieces = -1;
};

void BM_InstantiateDestroy20(benchmark::State& state) {
  Engine eng(EngineSettings{.headless = true, .seed = 1, .targetFrameRate = 60});
  RegisterBenchTypes();
  Assets::SetRoot(FixtureRoot());
  Template* shelf = Assets::Find<Template>("BenchShelf");
  if (!shelf) return state.SkipWithError("data/test/templates/BenchShelf.json is missing");
  std::size_t count = 0;
  shelf->root()->VisitTree(true, [&](GameObject*) { ++count; });
  if (count != kTemplateObjects) return state.SkipWithError("the shelf template should hold 20 objects");
  World& world = eng.world();
  for (auto _ : state) {
    GameObject* copy = Instantiate(shelf);
    benchmark::DoNotOptimize(copy);
    world.DestroyImmediate(copy);
  }
  state.SetItemsProcessed(state.iterations() * kTemplateObjects);
}
BENCHMARK(BM_InstantiateDestroy20);

void BM_PlainCopy20(benchmark::State& state) {
  std::vector<PlainObject> source(kTemplateObjects);
  for (int i = 0; i < kTemplateObjects; ++i) {
    source[i].name = "Piece_" + std::to_string(i);
    source[i].tag = "Untagged";
    source[i].parent = i == 0 ? -1 : 1;
    source[i].pieces = 0;
  }
  for (auto _ : state) {
    std::vector<PlainObject> copy = source;
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kTemplateObjects);
}
BENCHMARK(BM_PlainCopy20);

// Activation of the scene with its templates already read (a scene change in play).
void BM_LoadGameScene_Warm(benchmark::State& state) {
  Engine eng(EngineSettings{.headless = true, .seed = 1, .targetFrameRate = 60});
  RegisterBenchTypes();
  Assets::SetRoot(FixtureRoot());
  if (!LoadScene("BenchGame")) return state.SkipWithError("data/test/scenes/BenchGame.json is missing");
  for (auto _ : state) LoadScene("BenchGame");
  state.counters["objects"] = static_cast<double>(eng.world().objectCount());
}
BENCHMARK(BM_LoadGameScene_Warm)->Unit(benchmark::kMicrosecond);

// A first load: a fresh engine reads the scene and every template file it names.
void BM_LoadGameScene_Cold(benchmark::State& state) {
  RegisterBenchTypes();
  for (auto _ : state) {
    Engine eng(EngineSettings{.headless = true, .seed = 1, .targetFrameRate = 60});
    Assets::SetRoot(FixtureRoot());
    if (!LoadScene("BenchGame")) return state.SkipWithError("data/test/scenes/BenchGame.json is missing");
  }
}
BENCHMARK(BM_LoadGameScene_Cold)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Per iteration both copy the same 20 objects, so the ratio is also the per-object one.
  return benchsupport::Run(argc, argv, {
      {"instantiate+destroy vs plain copy (20 objects)", "BM_InstantiateDestroy20", "BM_PlainCopy20"},
  });
}
