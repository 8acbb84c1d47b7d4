#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/Ref.h"
#include "game/AutoPlayPlanner.h"
#include "game/AutoPlaySkips.h"

namespace engine {
class GameObject;
}

/// Plays the game through the pointer alone, as a person would: taps touch-to-start when
/// the prompt can be tapped, drags like a joystick toward the nearest intact countable
/// object along a path around walls, furniture and traps, walks into the exit once it is
/// open, and plays on. Its choices depend only on the game's state and its seed.
///
/// It reports one "AUTOPLAY:" line per stage change, ends the run after `stages` changes
/// (0: never) and gives up on a stage not cleared within `stageTimeLimit` game seconds.
class AutoPlayer : public engine::InputSource {
 public:
  struct Settings {
    uint64_t seed = 1;
    int stages = 0;
    double stageTimeLimit = 90;
  };
  explicit AutoPlayer(Settings settings);
  ~AutoPlayer() override;

  void Poll(uint64_t frame, double time, std::vector<engine::InputEvent>& out) override;
  bool quitRequested() const override { return quit_; }

  /// Stage changes seen so far.
  int stagesPlayed() const { return stagesPlayed_; }
  /// A stage was not cleared in time; the run should end with a failure.
  bool failed() const { return failed_; }
  /// Where the virtual finger is (drawable pixels), and whether it is down.
  engine::Vec2 fingerPosition() const { return finger_; }
  bool fingerDown() const { return held_; }

  /// What a cell holding `hit` means for a walk to `target`: the target's own cells are the
  /// goal, traps are kept away from, a door's sliding halves and the exit are walked through,
  /// the floor, other trigger volumes and loose bodies (knocked-down enemies, broken objects
  /// that flew off whole) are free, anything else (a door's fixed partitions included) blocks.
  /// With `looseBlocks`, loose bodies and a broken object's pieces (for a planner that sees
  /// them) block too.
  static AutoPlayPlanner::Cell Classify(engine::GameObject* hit, bool trigger, engine::GameObject* target,
                                        bool looseBlocks = false);

 private:
  struct StageRecord {
    bool active = false;
    bool inPlay = false;
    int record = 0, shown = 0;
    std::string theme;
    uint64_t firstFrame = 0;
    double startTime = 0;
    std::size_t copiesInUse = 0;
  };

  bool HubReady() const;
  void TrackStage(uint64_t frame, double time);
  void OnStageChange();
  void Report(const char* what) const;
  void Play(uint64_t frame, double time, std::vector<engine::InputEvent>& out);
  void TapTouchToStart(uint64_t frame, std::vector<engine::InputEvent>& out);
  void Steer(const engine::Vec3& playerPos, double time, std::vector<engine::InputEvent>& out);
  void Release(std::vector<engine::InputEvent>& out);
  void DragToward(const engine::Vec3& direction, float length, std::vector<engine::InputEvent>& out);
  engine::GameObject* ChooseTarget(const engine::Vec3& playerPos, double time);
  engine::GameObject* OpenExit() const;

  bool IsStuck(const engine::Vec3& playerPos, double time);
  /// Leaves `target` alone for a while (longer each time) and walks a short seeded detour.
  void GiveUp(engine::GameObject* target, double time);
  /// A walk from `from` to `target` (or the exit), with loose things as obstacles or not.
  std::vector<engine::Vec3> PlanWalk(const engine::Vec3& from, const engine::Vec3& goal, engine::GameObject* target,
                                     bool toExit, bool looseBlocks);
  void DrawFinger() const;

  Settings settings_;
  engine::Random random_;
  AutoPlayPlanner planner_;
  StageRecord stage_;
  int stagesPlayed_ = 0;
  bool subscribed_ = false;
  bool quit_ = false;
  bool failed_ = false;
  bool changePending_ = false;

  // The virtual finger.
  bool held_ = false;
  engine::Vec2 anchor_{0, 0}, finger_{0, 0};
  uint64_t lastTapFrame_ = 0;

  // What it walks to, and how.
  engine::Ref<engine::GameObject> target_;
  std::vector<engine::Vec3> path_;
  double nextPlanTime_ = 0;
  AutoPlaySkips skips_;
  engine::Vec3 progressPos_{0, 0, 0};
  double progressTime_ = 0;
  int progressHp_ = -1;
  double detourUntil_ = 0;
  engine::Vec3 detour_{0, 0, 1};
};
