#include "game/AutoPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/Camera.h"
#include "engine/Draw2D.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Layers.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/Renderer.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "framework/Managers.h"
#include "framework/PoolManager.h"
#include "game/Exit.h"
#include "game/GameManager.h"
#include "player/PlayerController.h"
#include "world/AutoDoor.h"
#include "world/BrokenObject.h"
#include "world/Enemy.h"
#include "world/Trap.h"

namespace {

constexpr double kPlanInterval = 0.5;       // seconds between fresh plans (things move)
constexpr double kStuckTime = 1.5;          // no progress for this long: give up on the target
constexpr float kArrive = 0.3f;             // a waypoint this close is reached
constexpr uint64_t kTapInterval = 20;       // frames between two taps on touch-to-start
constexpr float kFingerRadius = 18.0f;      // the ring drawn in a window, pixels
constexpr float kWeaponReach = 0.9f;        // from this far the swing meets what stands ahead

constexpr float kExitReach = Exit::kTakeDistance - 0.5f;  // well inside the distance the exit takes it from

bool Countable(engine::GameObject* go) {
  if (!go || !go->activeInHierarchy()) return false;
  if (BrokenObject* b = go->GetComponent<BrokenObject>()) return !b->isBroken;
  if (Enemy* e = go->GetComponent<Enemy>()) return !e->die;
  return false;
}

template <class T>
bool InParents(engine::GameObject* go) {
  for (engine::GameObject* o = go; o; o = o->parent())
    if (o->GetComponent<T>()) return true;
  return false;
}

// A door's sliding halves open for the character; anything else it carries (the fixed
// partitions beside the opening) is as solid as a wall.
bool IsDoorLeaf(engine::GameObject* go) {
  for (engine::GameObject* o = go; o; o = o->parent())
    if (AutoDoor* door = o->GetComponent<AutoDoor>()) {
      for (engine::GameObject* leaf : {door->l_Door.Get(), door->r_Door.Get()})
        if (leaf && go->transform()->IsChildOf(leaf->transform())) return true;
      return false;
    }
  return false;
}

// What lies loose on the floor and is shoved aside like any piece: a knocked-down enemy,
// and a broken object that flew off whole (a bottle, a bin, a safe keep their collider and
// land anywhere). Neither stands in the way: one landing in a doorway would shut the room.
bool IsLooseBody(engine::GameObject* go) {
  for (engine::GameObject* o = go; o; o = o->parent()) {
    if (Enemy* e = o->GetComponent<Enemy>()) return e->die;
    if (BrokenObject* b = o->GetComponent<BrokenObject>()) return b->isBroken;
  }
  return false;
}

int HpOf(engine::GameObject* go) {
  if (BrokenObject* b = go ? go->GetComponent<BrokenObject>() : nullptr) return b->currentHp;
  if (Enemy* e = go ? go->GetComponent<Enemy>() : nullptr) return e->die ? 0 : 1;
  return -1;
}

engine::Vec3 Flat(engine::Vec3 v) { return {v.x, 0, v.z}; }

}  // namespace

AutoPlayer::AutoPlayer(Settings settings) : settings_(settings), random_(settings.seed ? settings.seed : 1) {}

AutoPlayer::~AutoPlayer() = default;

bool AutoPlayer::HubReady() const { return engine::Engine::Current() && engine::FindObject("@Managers"); }

void AutoPlayer::Poll(uint64_t frame, double time, std::vector<engine::InputEvent>& out) {
  if (!HubReady() || quit_) return;
  TrackStage(frame, time);
  if (quit_) {
    Release(out);
    return;
  }
  Play(frame, time, out);
  DrawFinger();
}

void AutoPlayer::TrackStage(uint64_t frame, double time) {
  GameManager& game = Managers::Game();
  if (!subscribed_) {
    game.stageClearEvent.Add(this, [this] { OnStageChange(); });
    subscribed_ = true;
  }
  if (changePending_) {
    changePending_ = false;
    ++stagesPlayed_;
    if (settings_.stages > 0 && stagesPlayed_ >= settings_.stages) quit_ = true;
  }
  // A stage is built when its clear threshold is set; the build happens inside one frame.
  if (!stage_.active && game.stageClearCount() > 0) {
    stage_.active = true;
    stage_.inPlay = false;
    stage_.record = game.stageNum();
    stage_.shown = game.fakeStageNum() + 1;
    stage_.theme = std::string(engine::EnumName(game.currentMapColor));
    stage_.firstFrame = frame;
    stage_.startTime = time;
    target_ = {};
    path_.clear();
    planner_.Reset();
    skips_.Clear();
  }
  if (stage_.active && time - stage_.startTime > settings_.stageTimeLimit) {
    Report("not cleared in time");
    failed_ = true;
    quit_ = true;
  }
}

void AutoPlayer::OnStageChange() {
  // Raised inside the teardown, before the counters are reset: the stage's figures are still there.
  Report("cleared");
  stage_.active = false;
  changePending_ = true;
}

void AutoPlayer::Report(const char* what) const {
  engine::Engine* eng = engine::Engine::Current();
  GameManager& game = Managers::Game();
  const engine::Time& t = eng->time();
  // The pool and object figures let a long run show that nothing piles up from stage to stage.
  const PoolManager& pools = Managers::Pool();
  engine::Log::Info("AUTOPLAY: stage record {}, shown {}, theme {}: {}; {} breaks of {} ({} needed), {} frames, {:.2f} game seconds; "
                    "{} pools, {} copies made, {} in use in play, {} objects",
                    stage_.record, stage_.shown, stage_.theme, what, game.ojbBrokenCount, game.objMaxCount,
                    game.stageClearCount(), t.frameCount - stage_.firstFrame, t.time - stage_.startTime,
                    pools.PoolCount(), pools.CopiesMade(), stage_.copiesInUse, eng->world().objectCount());
}

void AutoPlayer::Play(uint64_t frame, double time, std::vector<engine::InputEvent>& out) {
  GameManager& game = Managers::Game();
  PlayerController* player = game.player.Get();
  if (!game.isStageStart() || !player) {
    Release(out);
    target_ = {};
    TapTouchToStart(frame, out);
    return;
  }
  // Once the opening is over the last stage's effects have ended: only this room's copies are
  // out, the same number every time the record comes round unless copies are being lost.
  if (!stage_.inPlay) {
    stage_.inPlay = true;
    stage_.copiesInUse = Managers::Pool().CopiesInUse();
  }
  Steer(player->transform()->position(), time, out);
}

void AutoPlayer::TapTouchToStart(uint64_t frame, std::vector<engine::InputEvent>& out) {
  if (frame < lastTapFrame_ + kTapInterval) return;
  engine::World& world = engine::CurrentWorld();
  for (engine::Button* button : world.FindObjectsOfType<engine::Button>()) {
    engine::GameObject* go = button->gameObject();
    if (go->name() != "TouchToStartButton" || !go->activeInHierarchy() || !button->interactable()) continue;
    engine::RectTransform* rect = engine::RectTransform::Of(go);
    if (!rect || !rect->onScreen()) continue;
    engine::UiRect r = rect->screenRect();
    engine::Vec2 at{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    out.push_back({engine::InputEvent::Type::PointerDown, at});
    out.push_back({engine::InputEvent::Type::PointerUp, at});
    finger_ = at;
    lastTapFrame_ = frame;
    return;
  }
}

engine::GameObject* AutoPlayer::OpenExit() const {
  // Parked far away during a stage, and ignoring the character until its drop has ended.
  Exit* exit = Managers::Game().exit.Get();
  if (!exit || exit->isExit || !exit->gameObject()->activeInHierarchy()) return nullptr;
  if (exit->transform()->position().y > 100) return nullptr;
  return exit->gameObject();
}

engine::GameObject* AutoPlayer::ChooseTarget(const engine::Vec3& playerPos, double time) {
  if (engine::GameObject* exit = OpenExit()) return exit;
  // The nearest target not given up on; when every one left has been, the one free again
  // soonest rather than standing idle.
  engine::GameObject* best = nullptr;
  double bestFree = 0;
  float bestDistance = 0;
  engine::World& world = engine::CurrentWorld();
  auto consider = [&](engine::GameObject* go) {
    if (!Countable(go)) return;
    double free = std::max(skips_.Until(go->id()), time);
    float d = glm::length(Flat(go->transform()->position() - playerPos));
    // Equal distances are broken by the world's order, which the game's state fixes.
    if (!best || free < bestFree || (free == bestFree && d < bestDistance - 1e-4f)) {
      best = go;
      bestFree = free;
      bestDistance = d;
    }
  };
  for (BrokenObject* b : world.FindObjectsOfType<BrokenObject>()) consider(b->gameObject());
  for (Enemy* e : world.FindObjectsOfType<Enemy>()) consider(e->gameObject());
  return best;
}

AutoPlayPlanner::Cell AutoPlayer::Classify(engine::GameObject* hit, bool trigger, engine::GameObject* target,
                                           bool looseBlocks) {
  if (!hit) return AutoPlayPlanner::Cell::Free;
  if (looseBlocks && !trigger && (hit->layer() == engine::Layers::NameToLayer("BrokenParts") || IsLooseBody(hit)))
    return AutoPlayPlanner::Cell::Blocked;
  // The exit's pad is walked onto. Its volume is no goal even when the exit is the target:
  // it reaches past low walls, and the exit takes the character only near its centre, so
  // the walk ends by distance instead.
  if (InParents<Exit>(hit)) return AutoPlayPlanner::Cell::Free;
  if (target && (hit == target || hit->transform()->IsChildOf(target->transform())))
    return AutoPlayPlanner::Cell::Goal;
  if (InParents<Trap>(hit)) return AutoPlayPlanner::Cell::Hazard;
  // Doors slide open for the character; loose bodies are shoved aside.
  if (trigger || IsDoorLeaf(hit) || IsLooseBody(hit)) return AutoPlayPlanner::Cell::Free;
  if (hit->name() == "Ground") return AutoPlayPlanner::Cell::Free;
  return AutoPlayPlanner::Cell::Blocked;
}

bool AutoPlayer::IsStuck(const engine::Vec3& playerPos, double time) {
  int hp = HpOf(target_.Get());
  if (glm::length(Flat(playerPos - progressPos_)) > 0.25f || hp != progressHp_) {
    progressPos_ = playerPos;
    progressHp_ = hp;
    progressTime_ = time;
    return false;
  }
  return time - progressTime_ > kStuckTime;
}

void AutoPlayer::Steer(const engine::Vec3& playerPos, double time, std::vector<engine::InputEvent>& out) {
  engine::GameObject* target = target_.Get();
  engine::GameObject* exit = OpenExit();
  // An open exit takes over from whatever was being smashed: the stage is already cleared.
  if (exit && target != exit) target = nullptr;
  if (!target || (target != exit && !Countable(target))) {
    {
      target = ChooseTarget(playerPos, time);
      target_ = target;
      path_.clear();
      nextPlanTime_ = 0;
      progressTime_ = time;
      progressPos_ = playerPos;
      progressHp_ = HpOf(target);
    }
  }
  if (!target) {
    Release(out);
    return;
  }
  if (IsStuck(playerPos, time)) {
    GiveUp(target, time);
    return;
  }
  if (time < detourUntil_) {
    DragToward(detour_, 1.0f, out);
    return;
  }
  engine::Vec3 goal = target->transform()->position();
  if (time >= nextPlanTime_ || path_.empty()) {
    // Loose things are usually shoved aside or walked through, but one wedged in a doorway
    // can hold the character: once stuck on the way to this target, the walk goes round
    // them where it can.
    const bool looseBlocks = skips_.Times(target->id()) > 0;
    path_ = PlanWalk(playerPos, goal, target, target == exit, looseBlocks);
    if (path_.empty() && looseBlocks) path_ = PlanWalk(playerPos, goal, target, target == exit, false);
    nextPlanTime_ = time + kPlanInterval;
    if (path_.empty()) {
      // No way there from here: try another one for a while, and shake loose in case the
      // character itself is wedged in (between pushed furniture and a wall, or in a trap).
      GiveUp(target, time);
      return;
    }
  }
  // Drop reached waypoints; the last leg aims at the target itself, so the weapon meets it.
  while (path_.size() > 2 && glm::length(Flat(path_[1] - playerPos)) < kArrive) path_.erase(path_.begin());
  engine::Vec3 aim = path_.size() > 2 ? path_[1] : goal;
  engine::Vec3 dir = Flat(aim - playerPos);
  float distance = glm::length(dir);
  if (distance < 1e-3f) dir = Flat(goal - playerPos), distance = glm::length(dir);
  if (distance < 1e-3f) {
    Release(out);
    return;
  }
  // Full speed on the way, slower on the last metre so it does not overshoot.
  float strength = std::clamp(distance / 1.0f, 0.35f, 1.0f);
  DragToward(dir / distance, strength, out);
}

std::vector<engine::Vec3> AutoPlayer::PlanWalk(const engine::Vec3& from, const engine::Vec3& goal,
                                               engine::GameObject* target, bool toExit, bool looseBlocks) {
  planner_.Reset();
  auto classify = [target, looseBlocks](engine::GameObject* hit, bool trigger) {
    return Classify(hit, trigger, target, looseBlocks);
  };
  // The exit may drop beside a trap: a catch on the way out costs less than the stage.
  return planner_.Plan(from, goal, toExit ? kExitReach : kWeaponReach, classify, toExit, looseBlocks);
}

void AutoPlayer::GiveUp(engine::GameObject* target, double time) {
  skips_.GiveUp(target->id(), time);
  // A short walk in a seeded random direction shakes it loose from whatever held it.
  float a = random_.Range(0.0f, 6.2831853f);
  detour_ = {std::cos(a), 0, std::sin(a)};
  detourUntil_ = time + 0.4;
  target_ = {};
}

void AutoPlayer::DragToward(const engine::Vec3& direction, float strength, std::vector<engine::InputEvent>& out) {
  const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
  float reach = 120.0f;
  if (PlayerController* p = Managers::Game().player.Get()) reach = p->maxSpeed;
  reach = std::min(reach, std::min(w, h) * 0.45f);
  if (!held_) {
    // The press alone first: the frame's last position is where the anchor goes down.
    anchor_ = {w * 0.5f, h * 0.45f};
    finger_ = anchor_;
    out.push_back({engine::InputEvent::Type::PointerDown, anchor_});
    held_ = true;
    return;
  }
  // Screen right walks world +x and screen up walks world +z.
  finger_ = anchor_ + engine::Vec2(direction.x, direction.z) * (reach * strength);
  out.push_back({engine::InputEvent::Type::PointerMove, finger_});
}

void AutoPlayer::Release(std::vector<engine::InputEvent>& out) {
  if (!held_) return;
  out.push_back({engine::InputEvent::Type::PointerUp, finger_});
  held_ = false;
}

void AutoPlayer::DrawFinger() const {
  engine::Engine* eng = engine::Engine::Current();
  engine::Renderer* renderer = eng ? eng->FindSystem<engine::Renderer>() : nullptr;
  if (!renderer || eng->headless()) return;
  engine::Draw2D& d = renderer->draw2D();
  auto disc = [&](engine::Vec2 c, float r, engine::Color color) {
    d.Rect({c.x - r, c.y - r, 2 * r, 2 * r}, color, r);
  };
  if (held_) disc(anchor_, kFingerRadius * 0.6f, engine::Color(1, 1, 1, 0.35f));
  disc(finger_, kFingerRadius, engine::Color(1, 1, 1, held_ ? 0.85f : 0.4f));
  disc(finger_, kFingerRadius * 0.65f, engine::Color(0.15f, 0.2f, 0.3f, 0.45f));
}
