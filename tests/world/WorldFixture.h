#pragma once
#include <memory>
#include <string>

#include "engine/Audio.h"
#include "engine/BoxCollider.h"
#include "engine/Haptics.h"
#include "engine/Layers.h"
#include "engine/Material.h"
#include "engine/Rigidbody.h"
#include "engine/SphereCollider.h"
#include "framework/Managers.h"
#include "framework/ResourceManager.h"
#include "game/GameManager.h"
#include "tests/framework/HubFixture.h"

namespace worldtest {

/// A hub with the game's layers, the hit sound, the three effects and the fade and broken
/// materials; a kinematic weapon tagged "Weapon".
class WorldFixture : public hubtest::HubFixture {
 protected:
  WorldFixture() {
    engine::Layers::LoadProjectSettings(std::string(SMASHROOM_SOURCE_DATA_DIR) + "/project.json");
    AddClip("Sound_Hit_1");
    for (const char* effect : {"Hit_Effect", "Money_Effect", "Broken_Effect"}) AddEffect(effect);
    AddMaterial("FadeMaterial", "Fade")->SetFloat("_Fadeness", 1);
    AddMaterial("BrokenMaterial");
    Managers::Game().currentMapColor = Define::MapColor::Blue;
  }

  /// A short pooled burst that hands itself back when its particles stop.
  void AddEffect(const std::string& name) {
    AddTemplate(name, R"({"components": [{"type": "Poolable"}, {"type": "ParticleController"},
      {"type": "ParticleSystem", "fields": {"duration": 0.1, "startLifetime": [0.2, 0.2],
       "rateOverTime": 0, "bursts": [{"time": 0, "count": 8}], "stopAction": "Callback"}}]})");
  }
  /// Runs whole frames until `n` more physics steps have been taken.
  void Steps(int n) {
    const uint64_t until = eng.time().fixedStepCount + n;
    while (eng.time().fixedStepCount < until) eng.RunFrame();
  }
  /// Takes the asset `name` out of the storage list, as if the data lacked it.
  void RemoveFromStorage(const std::string& name) {
    std::erase_if(storage->objs, [&](const engine::Ref<engine::Object>& o) {
      return o && engine::AssetDatabase::NameOf(o.Get()) == name;
    });
  }
  engine::Material* Material(const std::string& name) { return engine::Assets::Find<engine::Material>(name); }

  /// A kinematic weapon, far away until a test moves it.
  engine::GameObject* Weapon() {
    if (!weapon) {
      weapon = engine::CreateObject("Weapon");
      weapon->SetTag("Weapon");
      weapon->SetLayer(engine::Layers::NameToLayer("Weapon"));
      weapon->transform()->SetPosition({50, 0, 0});
      weapon->AddComponent<engine::SphereCollider>()->SetTrigger(true);
      weapon->AddComponent<engine::Rigidbody>()->SetKinematic(true);
    }
    return weapon;
  }
  engine::Collider* WeaponCollider() { return Weapon()->GetComponent<engine::Collider>(); }

  int HitSounds() {
    int n = 0;
    for (const engine::VoiceInfo& v : eng.System<engine::Audio>().voices()) n += v.clip == "Sound_Hit_1";
    return n;
  }
  int Pulses(engine::HapticType kind) {
    int n = 0;
    for (const engine::HapticPulse& p : eng.System<engine::Haptics>().pulses()) n += p.type == kind;
    return n;
  }
  /// Handed-out copies of the effect `name` (active, in the scene).
  int LiveEffects(const std::string& name) {
    int n = 0;
    for (engine::GameObject* go : eng.world().roots()) n += go->name() == name && go->activeInHierarchy();
    return n;
  }

  engine::GameObject* weapon = nullptr;
};

}  // namespace worldtest
