#pragma once
#include <memory>
#include <vector>

#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {

class Component;
struct Time;

struct RoutineState {
  enum class Wait { None, Seconds, Frame, FixedStep };
  uint64_t id = 0;
  Routine::Handle handle;
  ObjectId owner;
  Wait wait = Wait::None;
  double waitStart = 0;
  float waitSeconds = 0;
  uint64_t waitFrame = 0;
  uint64_t waitFixedStep = 0;
  bool running = false;
  bool finished = false;
};

/// Runs timed routines at their resume points: step 7 of the frame for frame and
/// seconds waits, right after each physics step for physics-step waits.
class RoutineScheduler {
 public:
  explicit RoutineScheduler(const Time& time) : time_(time) {}
  ~RoutineScheduler();

  RoutineHandle Start(Component* owner, Routine routine);
  void Stop(RoutineHandle handle);
  void StopAllOf(const Component* owner);
  bool IsRunning(uint64_t id) const;
  std::size_t runningCount() const;

  void RunFrameStep();
  void RunFixedStep();

  void SuspendSeconds(Routine::Handle h, float seconds);
  void SuspendFrame(Routine::Handle h);
  void SuspendFixedStep(Routine::Handle h);

 private:
  void Resume(RoutineState& s);
  void Finish(RoutineState& s);
  void Cleanup();
  RoutineState* Find(uint64_t id) const;

  const Time& time_;
  std::vector<std::unique_ptr<RoutineState>> routines_;
  uint64_t nextId_ = 1;
  bool dirty_ = false;
};

}  // namespace engine
