/*
 * Brings the exit to the character after a clear and ends the stage when the character reaches it.
 * ShowExit starts a routine that tests one spot per frame, then hands the chosen one to ExitDown,
 * whose tween finishes by clearing isExit. That flag gates OnTriggerStay, which sets it again
 * before asking the game manager for the ending.
 */
#include "game/Exit.h"

#include <cmath>

#include "engine/ClipAnimation.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Layers.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Registry.h"
#include "engine/Sequence.h"
#include "engine/Tweens.h"
#include "framework/Managers.h"
#include "game/GameManager.h"
#include "player/CameraController.h"

namespace {
constexpr float kDropHeight = 20;
constexpr float kCastHeight = 50;
// 2^31: far below anything; the cast is clamped to the world's reach anyway.
constexpr float kCastDistance = 2147483648.0f;
}  // namespace

void Exit::Start() { Managers::Game().exit = this; }

void Exit::ShowExit(engine::Vec3 playerPos) {
  // Two searches running at once would each drop the exit, so an earlier one ends first.
  StopRoutine(_search);
  _search = StartRoutine(CheckingGround(playerPos));
}

// Takes the position by value because the routine outlives the caller's argument; the search stays
// centred where the character stood at the clear.
engine::Routine Exit::CheckingGround(engine::Vec3 playerPos) {
  int count = 0;
  float angle = 0;
  co_await engine::WaitNextFrame{};
  for (;;) {
    float x = playerPos.x + kProbeRadius * std::cos(angle);
    float z = playerPos.z + kProbeRadius * std::sin(angle);
    if (IsOpenGround(x, z)) {
      ExitDown({x, kCastHeight, z});
      co_return;
    }
    if (++count >= kMaxProbes) {
      // After 14 blocked probes the exit lands on the character's own spot, so a cleared stage
      // still gets one.
      ExitDown(playerPos);
      co_return;
    }
    // 20 radians is three full turns plus about 1.15 (66 degrees), so successive probes spread
    // around the circle.
    angle += kProbeStep;
    co_await engine::WaitNextFrame{};
  }
}

// The 6 x 6 footprint, turned like the exit, must meet nothing of "Map" above the floor.
bool Exit::IsOpenGround(float x, float z) {
  const uint32_t mapMask = engine::Layers::GetMask({"Map"});
  auto hit = engine::Physics::BoxCast({x, kCastHeight, z}, {3, 3, 3}, {0, -1, 0}, transform()->rotation(),
                                      kCastDistance, mapMask);
  // Only the first thing hit counts, and hitting nothing means not open.
  return hit && hit->gameObject->name() == "Ground";
}

void Exit::ExitDown(engine::Vec3 exitPos) {
  engine::Transform* t = transform();
  engine::Tweens::Kill(gameObject());
  t->SetPosition({exitPos.x, kDropHeight, exitPos.z});
  engine::Log::Info("The exit drops at ({0:.2f}, {1:.2f}) (frame {2})", exitPos.x, exitPos.z,
                    engine::Engine::Current()->time().frameCount);
  PlayCue("Exit_Closed");
  if (CameraController* cam = Managers::Game().camController.Get()) cam->ShakeCamera(0.5f, 2, 2);
  engine::Tweens::Sequence()
      .Append(engine::Tweens::MoveY(t, 0, 0.5f).SetEase(engine::Ease::OutBack))
      .AppendInterval(2)
      .OnComplete([this] {
        // Reached 2.5 seconds after the drop begins: 0.5 falling, 2 waiting.
        isExit = false;
        engine::Log::Info("The exit opens (frame {0})", engine::Engine::Current()->time().frameCount);
        PlayCue("Exit_Open");
      });
}

void Exit::OnTriggerStay(engine::Collider* other) {
  if (!Managers::Game().isStageStart()) return;
  engine::Vec3 a = other->transform()->position();
  engine::Vec3 b = transform()->position();
  float distance = std::hypot(a.x - b.x, a.z - b.z);
  if (!other->gameObject()->CompareTag("Player") || distance > kTakeDistance || isExit) return;
  // Contact repeats while the character stays inside; setting this first keeps SetEnding to one
  // call.
  isExit = true;
  Managers::Game().SetEnding();
}

void Exit::PlayCue(const char* clip) {
  if (auto* cue = gameObject()->GetComponent<engine::ClipAnimation>()) cue->Play(clip);
}

void Exit::Register(engine::Registry& r) { r.Component<Exit>("Exit").Field("isExit", &Exit::isExit); }
