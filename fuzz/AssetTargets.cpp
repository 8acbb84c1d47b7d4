// Targets for the asset files: templates, particle effects, scenes and materials.
#include <string>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Instantiate.h"
#include "engine/Log.h"
#include "engine/MeshFilter.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/Ref.h"
#include "engine/SceneLoader.h"
#include "engine/World.h"
#include "fuzz/LoaderSession.h"
#include "fuzz/LoaderTargets.h"

namespace fuzz {

namespace {

// Every asset read stays for its engine's life; a fresh engine now and then keeps memory flat.
constexpr int kInputsPerEngine = 128;

// The template file under a name of its own, then one live copy that wakes and runs a few
// frames, the way a stage places a prop.
engine::GameObject* PlaceTemplate(LoaderSession& s, const uint8_t* data, std::size_t size) {
  std::string name = s.FreshName();
  s.Write("templates/" + name + ".json", data, size);
  engine::Template* t = engine::Assets::Find<engine::Template>(name);
  if (!t || !t->root()) return nullptr;
  return engine::Instantiate(t, nullptr);
}

}  // namespace

int FeedTemplate(const uint8_t* data, std::size_t size) {
  LoaderSession& s = LoaderSession::Get(kInputsPerEngine);
  engine::LogCapture quiet;  // lines are expected; only crashes count
  if (engine::GameObject* copy = PlaceTemplate(s, data, size)) {
    engine::Ref<engine::GameObject> alive(copy);  // it may destroy itself
    s.engine().RunFrames(3);
    if (engine::GameObject* still = alive.Get()) engine::Instantiate(still, nullptr);  // as pools copy
    s.engine().RunFrames(1);
  }
  s.engine().world().DestroyNonPersistent();
  return 0;
}

int FeedParticles(const uint8_t* data, std::size_t size) {
  LoaderSession& s = LoaderSession::Get(kInputsPerEngine);
  engine::LogCapture quiet;
  if (engine::GameObject* copy = PlaceTemplate(s, data, size)) {
    // An effect is played where something broke, bursts and all, then runs out.
    for (engine::ParticleSystem* effect : copy->GetComponentsInChildren<engine::ParticleSystem>(true)) {
      effect->Play();
      effect->Emit(64);
    }
    // An effect may destroy its object when it ends.
    engine::Ref<engine::GameObject> alive(copy);
    s.engine().RunFrames(40);
    if (engine::GameObject* still = alive.Get())
      for (engine::ParticleSystem* effect : still->GetComponentsInChildren<engine::ParticleSystem>(true))
        effect->Stop(false);
    s.engine().RunFrames(5);
  }
  s.engine().world().DestroyNonPersistent();
  return 0;
}

int FeedScene(const uint8_t* data, std::size_t size) {
  // A scene with a scene script starts the whole hub: fewer inputs per engine.
  LoaderSession& s = LoaderSession::Get(16);
  engine::LogCapture quiet;
  std::string name = s.FreshName();
  s.Write("scenes/" + name + ".json", data, size);
  if (engine::LoadScene(name)) s.engine().RunFrames(5);
  return 0;
}

int FeedMaterial(const uint8_t* data, std::size_t size) {
  LoaderSession& s = LoaderSession::Get(kInputsPerEngine);
  engine::LogCapture quiet;
  std::string name = s.FreshName();
  s.Write("materials/" + name + ".json", data, size);
  if (engine::Material* m = engine::Assets::Find<engine::Material>(name)) {
    // Shown by a renderer, then faded on the renderer's own copy as broken pieces are.
    engine::GameObject* go = s.engine().world().CreateObject("FuzzMaterial");
    go->AddComponent<engine::MeshFilter>();
    auto* renderer = go->AddComponent<engine::MeshRenderer>();
    renderer->SetSharedMaterial(m);
    if (engine::Material* own = renderer->material()) {
      engine::Color c = own->color();
      c.a *= 0.5f;
      own->SetColor(c);
      own->SetFloat("_Fade", own->GetFloat("_Fade", 1.0f) * 0.5f);
    }
    s.engine().RunFrames(1);
  }
  s.engine().world().DestroyNonPersistent();
  return 0;
}

}  // namespace fuzz
