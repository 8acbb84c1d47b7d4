#include "fuzz/JsonReaderEntry.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/JsonValue.h"
#include "engine/AnimationLibrary.h"
#include "engine/Animator.h"
#include "engine/ClipAnimation.h"
#include "engine/Assets.h"
#include "engine/DataAsset.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Instantiate.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/Registry.h"

namespace fuzz {

namespace {

struct Row {
  int count = 0;
  float time = 0;
  engine::Vec3 where{0, 0, 0};
  std::vector<int> steps;
};

// A data asset with a field of most kinds the registry reads.
class Sample : public engine::DataAsset {
 public:
  bool flag = false;
  uint8_t small = 0;
  int count = 0;
  float speed = 0;
  double precise = 0;
  std::string label;
  engine::Vec2 v2{0, 0};
  engine::Vec4 v4{0, 0, 0, 0};
  engine::Quat turn{1, 0, 0, 0};
  engine::Color tint;
  engine::ParticleShape shape = engine::ParticleShape::Cone;
  std::vector<Row> rows;
  engine::Ref<engine::Template> prefab;
  engine::Ref<engine::Material> material;
  engine::Ref<engine::Object> any;
};

void RegisterSample() {
  auto& r = engine::Registry::Instance();
  r.Record<Row>("FuzzRow").Field("count", &Row::count).Field("time", &Row::time).Field("where", &Row::where)
      .Field("steps", &Row::steps);
  r.Record<Sample>("FuzzSample")
      .Field("flag", &Sample::flag).Field("small", &Sample::small).Field("count", &Sample::count)
      .Field("speed", &Sample::speed).Field("precise", &Sample::precise).Field("label", &Sample::label)
      .Field("v2", &Sample::v2).Field("v4", &Sample::v4).Field("turn", &Sample::turn).Field("tint", &Sample::tint)
      .Field("shape", &Sample::shape).Field("rows", &Sample::rows).Field("prefab", &Sample::prefab)
      .Field("material", &Sample::material).Field("any", &Sample::any);
}

// A fresh engine now and then keeps memory flat: every asset read stays for its engine's life.
constexpr int kInputsPerEngine = 256;

struct Session {
  Session() {
    engine::Log::SetConsoleEnabled(false);
    engine::RegisterEngineTypes();
    RegisterSample();
  }
  std::unique_ptr<engine::Engine> eng;
  int inputs = 0;
  uint64_t fed = 0;

  engine::Engine& Current() {
    if (!eng || ++inputs > kInputsPerEngine) {
      eng.reset();
      eng = std::make_unique<engine::Engine>(engine::EngineSettings{true, 1, 60});
      // A data folder of nothing: lookups by name miss instead of reading the game's files.
      engine::Assets::SetRoot("/nonexistent-fuzz-data");
      eng->System<engine::AnimationLibrary>().SetDataDirectory("/nonexistent-fuzz-data");
      inputs = 1;
    }
    return *eng;
  }
};

}  // namespace

int FeedJsonReaders(const uint8_t* data, std::size_t size) {
  // Never destroyed: at exit the engine's own statics may already be gone. It stays reachable,
  // so leak checks do not count it.
  static Session* session = new Session;
  engine::Engine& eng = session->Current();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::LogCapture quiet;  // lines are expected; only crashes count

  engine::ParseJson(text, "fuzz.json");
  engine::AssetDatabase& assets = engine::Assets::Database();
  // Names the engine remembers are new for every input, so each input is read afresh.
  const std::string name = "Fuzz" + std::to_string(++session->fed);
  std::vector<engine::GameObject*> made;
  // The copy wakes its components (effects reserve their particles, animators find their
  // controllers).
  if (engine::Template* t = assets.AddTemplateJson(name, text, "templates/" + name + ".json"); t && t->root())
    made.push_back(engine::Instantiate(t, nullptr));
  assets.AddDataAssetJson("FuzzSample", text, "FuzzSample.json");
  eng.System<engine::AnimationLibrary>().AddFromJson(name, text);
  // Whatever the input made as a clip or a controller plays: lengths, loops, speeds and
  // events only do harm while time passes.
  engine::GameObject* player = engine::CreateObject(name);
  auto* clip = player->AddComponent<engine::ClipAnimation>();
  clip->clip = name;
  clip->Play();
  player->AddComponent<engine::Animator>()->controller = name;
  made.push_back(player);
  eng.RunFrames(2);
  for (engine::GameObject* go : made)
    if (go) engine::Destroy(go);
  return 0;
}

}  // namespace fuzz
