/*
 * Creates the hub on first access and sets up or clears its managers in a fixed order. Each
 * accessor goes through Instance, which calls Init; once the hub reference is set, Init returns at
 * once.
 */
#include "framework/Managers.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "framework/PoolManager.h"
#include "game/GameManager.h"
#include "framework/ResourceManager.h"
#include "framework/SceneManagerEx.h"
#include "framework/SoundManager.h"
#include "ui/UIManager.h"

engine::Ref<Managers> Managers::_instance;

Managers::Managers()
    : _pool(std::make_unique<PoolManager>()),
      _resource(std::make_unique<ResourceManager>()),
      _scene(std::make_unique<SceneManagerEx>()),
      _sound(std::make_unique<SoundManager>()),
      _ui(std::make_unique<UIManager>()),
      _game(std::make_unique<GameManager>()) {}

Managers::~Managers() = default;

Managers* Managers::Instance() {
  Init();
  return _instance.Get();
}

void Managers::Init() {
  // This test also stops recursion: a manager that reaches for the hub during its own Init finds
  // the reference already set and returns here.
  if (_instance) return;
  engine::Log::Info("<color=purple><< Create Manager >></color>");

  engine::Engine& eng = *engine::Engine::Current();
  eng.SetTargetFrameRate(60);
  eng.input().SetMultiTouchEnabled(false);

  // An existing "@Managers" object is reused, so a scene may supply its own.
  engine::GameObject* go = engine::FindObject("@Managers");
  if (!go) go = engine::CreateObject("@Managers");
  go->AddComponent<Managers>();
  go->SetPersistent(true);
  // Set before the managers initialise, so that they may reach each other through the hub.
  _instance = go->GetComponent<Managers>();

  Managers& hub = *_instance;
  hub._pool->Init();
  hub._sound->Init();
  // The game manager only finds scene objects, so it runs before the resources.
  hub._game->Init();
  hub._resource->Init();
}

// Goes through Instance, so calling it before any other access creates the hub first.
void Managers::Clear() {
  Managers& hub = *Instance();
  hub._sound->Clear();
  hub._scene->Clear();
  hub._ui->Clear();
  hub._pool->Clear();
  hub._resource->Clear();
  hub._game->Clear();
}
