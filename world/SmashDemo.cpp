/*
 * Plays an endless show of objects being smashed. Start builds the room, fills the row and creates
 * a weapon, then starts the coroutine Run. Each round of Run arms room and row in one theme,
 * sweeps the weapon past the objects, rests, puts the objects back together and moves on to the
 * next theme.
 */
#include "world/SmashDemo.h"

#include <algorithm>
#include <iterator>

#include "engine/Camera.h"
#include "engine/Layers.h"
#include "engine/Log.h"
#include "engine/MeshFilter.h"
#include "engine/MeshRenderer.h"
#include "engine/Rigidbody.h"
#include "engine/SphereCollider.h"
#include "engine/Transform.h"
#include "framework/Managers.h"
#include "framework/ResourceManager.h"
#include "framework/Util.h"
#include "game/GameManager.h"
#include "player/CameraController.h"
#include "world/BrokenObject.h"
#include "world/Floor.h"
#include "world/Top.h"
#include "world/Wall.h"

namespace {

struct RoomPiece {
  const char* name;
  engine::Vec3 pos;
  engine::Vec3 scale;
};

constexpr float kLane = 0.9f;  // half the distance between the two lanes of the row

// A narrow room around the row, which runs along z away from the camera.
constexpr RoomPiece kRoom[] = {
    {"Ground", {0, -0.1f, 2.5f}, {7, 0.2f, 13}},     {"Wall", {0, 1.5f, 8.85f}, {7, 3, 0.3f}},
    {"Wall", {-3.35f, 1.5f, 2.5f}, {0.3f, 3, 12.4f}}, {"Wall", {3.35f, 1.5f, 2.5f}, {0.3f, 3, 12.4f}},
    {"Top", {0, 3.1f, 8.85f}, {7.3f, 0.2f, 0.6f}},    {"Top", {-3.35f, 3.1f, 2.2f}, {0.6f, 0.2f, 12.7f}},
    {"Top", {3.35f, 3.1f, 2.2f}, {0.6f, 0.2f, 12.7f}},
};

// Cycles Blue, Yellow, Purple and back to Blue; any other theme also leads to Blue.
Define::MapColor NextTheme(Define::MapColor theme) {
  switch (theme) {
    case Define::MapColor::Blue: return Define::MapColor::Yellow;
    case Define::MapColor::Yellow: return Define::MapColor::Purple;
    default: return Define::MapColor::Blue;
  }
}

}  // namespace

void SmashDemo::Start() {
  // SingleExplosion and BrokenParts::Explosion check this flag before they start a gray fade.
  Managers::Game().objMakeGray = true;
  BuildRoom();
  for (std::size_t i = 0; i < props.size(); ++i) {
    engine::GameObject* go = Managers::Resource().Instantiate(props[i]);
    if (!go) continue;
    auto* broken = go->GetComponent<BrokenObject>();
    if (!broken) {
      engine::Log::Error("SmashDemo: '{}' is not a breakable; it stands in the row unbroken", props[i]);
      continue;
    }
    go->transform()->SetPosition(Spot(i));
    // Has to be set before Arm runs, because BrokenObject::Init copies maxHp into currentHp.
    broken->maxHp = hitPoints;
    _row.emplace_back(broken);
  }

  engine::GameObject* weapon = engine::CreateObject("DemoWeapon");
  weapon->SetTag("Weapon");
  weapon->SetLayer(engine::Layers::LayerFromData("Weapon", "SmashDemo"));
  weapon->AddComponent<engine::SphereCollider>()->SetTrigger(true);
  weapon->GetComponent<engine::SphereCollider>()->SetRadius(0.3f);
  // Kinematic, so the weapon follows the positions set by Run and is not pushed about by forces.
  weapon->AddComponent<engine::Rigidbody>()->SetKinematic(true);
  // The visible bat is a child, so its tilt and scale leave the trigger sphere on the parent
  // unchanged.
  engine::GameObject* bat = engine::CreateObject("Bat", weapon->transform());
  bat->transform()->SetLocalEulerAngles({0, 0, 90});
  bat->transform()->SetLocalScale({0.16f, 0.45f, 0.16f});
  bat->AddComponent<engine::MeshFilter>()->mesh = engine::PrimitiveMesh::Capsule;
  bat->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(Managers::Resource().Load<engine::Material>("Mat_WoodDark"));
  _weapon = weapon;
  StartRoutine(Run());
}

void SmashDemo::BuildRoom() {
  for (const RoomPiece& p : kRoom) {
    engine::GameObject* go = Managers::Resource().Instantiate(p.name);
    if (!go) continue;
    go->transform()->SetPosition(p.pos);
    go->transform()->SetLocalScale(p.scale);
    _room.emplace_back(go);
  }
}

void SmashDemo::Arm(Define::MapColor theme) {
  // Set before the Init calls below, which fetch their materials for the current theme.
  Managers::Game().currentMapColor = theme;
  if (engine::Camera* cam = engine::Camera::main()) cam->backgroundColor = CameraController::BackgroundColor(theme);
  for (auto& ref : _room) {
    engine::GameObject* go = ref.Get();
    if (!go) continue;
    if (auto* floor = go->GetComponent<Floor>()) floor->Init();
    if (auto* wall = go->GetComponent<Wall>()) wall->Init();
    if (auto* top = go->GetComponent<Top>()) top->Init();
  }
  for (auto& ref : _row)
    if (BrokenObject* b = ref.Get()) b->Init();
}

// Two lanes: up the left one, back down the right one, so the row fits a portrait screen.
engine::Vec3 SmashDemo::Spot(std::size_t i) const {
  // Rounding up gives the left lane the odd object. With 5 props half is 3: indices 0, 1 and 2
  // take slots 0, 1 and 2 on the left, then 3 and 4 take slots 1 and 0 on the right.
  const std::size_t half = (props.size() + 1) / 2;
  const std::size_t slot = i < half ? i : props.size() - 1 - i;
  return {i < half ? -kLane : kLane, 0, spacing * static_cast<float>(slot)};
}

engine::Routine SmashDemo::Run() {
  Define::MapColor theme = Define::MapColor::Blue;
  for (;;) {
    Arm(theme);
    engine::Transform* w = _weapon->transform();
    const float nearZ = -1.5f;
    // Ends the lane beyond its last slot: with 5 props and a spacing of 2, farZ is 3 * 2 - 0.3 =
    // 5.7, while the last object stands at 4.
    const float farZ = spacing * static_cast<float>((props.size() + 1) / 2) - 0.3f;
    const engine::Vec3 path[] = {{-kLane, weaponHeight, nearZ}, {-kLane, weaponHeight, farZ},
                                 {kLane, weaponHeight, farZ}, {kLane, weaponHeight, nearZ}};
    w->SetPosition(path[0]);
    co_await Util::WaitGet(0.6f);
    // A small step every frame: the weapon moves, so it is swept and touches what it passes.
    for (std::size_t leg = 0; leg + 1 < std::size(path); ++leg) {
      const engine::Vec3 a = path[leg];
      const engine::Vec3 b = path[leg + 1];
      // Counts steps for 60 frames per second: a leg of 6 at a sweepSpeed of 3 takes 6 / 3 * 60 =
      // 120 steps. At another frame rate the sweep takes more or less time. The minimum of 1 makes
      // even a very short leg reach its end.
      const int steps = std::max(1, static_cast<int>(glm::length(b - a) / sweepSpeed * 60.0f));
      for (int k = 1; k <= steps; ++k) {
        // Computed from the leg's start each time, so rounding errors do not add up along the way.
        w->SetPosition(a + (b - a) * (static_cast<float>(k) / static_cast<float>(steps)));
        co_await engine::WaitNextFrame{};
      }
    }
    // Lifts the weapon 4 above the start of the path, away from the row while the objects are
    // restored.
    w->SetPosition(path[0] + engine::Vec3(0, 4, 0));
    co_await Util::WaitGet(restSeconds);
    // As a stage change does: whole again, then placed, then armed by Arm.
    for (std::size_t i = 0; i < _row.size(); ++i) {
      BrokenObject* b = _row[i].Get();
      if (!b) continue;
      // SetOriginal moves the object to its saved local pose if it has one, so the placement has
      // to follow or it would be overwritten. The identity rotation (w first) also removes any
      // tumble. The collider stays off until Arm calls Init.
      b->SetOriginal();
      b->transform()->SetPositionAndRotation(Spot(i), engine::Quat(1, 0, 0, 0));
    }
    theme = NextTheme(theme);
  }
}
