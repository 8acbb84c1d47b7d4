/*
 * Owns running coroutines and resumes them when their waits end. Start runs a routine up to its
 * first suspension, where a Suspend function records what it waits for; RunFrameStep or
 * RunFixedStep later finds it ready and resumes it. A finished routine has its coroutine
 * destroyed, but its entry stays in the list until Cleanup. Steps work from collected ids, because
 * a resumed routine may start or stop others.
 */
#include "core/RoutineScheduler.h"

#include <algorithm>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Error.h"

namespace engine {

namespace {
// Two waits that should end on the same frame must not miss it by rounding.
constexpr double kTimeEpsilon = 1e-6;
}

// Destroys the coroutine held so far and empties the source, so that two Routines never destroy
// the same one.
Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = other.handle_;
    other.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

// Ids start at 1, so 0 means a handle that was never started. With no current engine nothing
// counts as running.
bool RoutineHandle::isRunning() const {
  Engine* e = Engine::Current();
  return e && id != 0 && e->routines().IsRunning(id);
}

namespace detail {
void SuspendForSeconds(Routine::Handle h, float seconds) { Engine::Current()->routines().SuspendSeconds(h, seconds); }
void SuspendForFrame(Routine::Handle h) { Engine::Current()->routines().SuspendFrame(h); }
void SuspendForFixedStep(Routine::Handle h) { Engine::Current()->routines().SuspendFixedStep(h); }
}  // namespace detail

RoutineScheduler::~RoutineScheduler() {
  for (auto& s : routines_)
    if (s->handle) s->handle.destroy();
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
  // Release takes the coroutine out of the Routine; from here the scheduler has to destroy it.
  Routine::Handle h = routine.Release();
  if (!h) return {};
  auto state = std::make_unique<RoutineState>();
  state->id = nextId_++;
  state->handle = h;
  state->owner = owner ? owner->id() : ObjectId{};
  // Lets the Suspend functions reach the state from the coroutine handle alone.
  h.promise().state = state.get();
  // The state sits on the heap, so this reference stays valid when the first step starts more
  // routines and the vector grows.
  RoutineState& s = *state;
  routines_.push_back(std::move(state));
  RoutineHandle handle{s.id};
  // The first step runs inside Start, so the routine may be finished before the caller gets its
  // handle.
  Resume(s);
  return handle;
}

void RoutineScheduler::Resume(RoutineState& s) {
  // Cleared before resuming, so the wait seen afterwards is one set during this step.
  s.wait = RoutineState::Wait::None;
  s.running = true;
  s.handle.resume();
  s.running = false;
  if (s.handle.done()) {
    // An exception that ended the routine is reported against its owner, which is null if already
    // destroyed, and goes no further.
    if (auto err = s.handle.promise().error) {
      const Object* owner = Object::Resolve(s.owner);
      try {
        std::rethrow_exception(err);
      } catch (const std::exception& e) {
        ReportCallbackError(owner, "routine", e.what());
      } catch (...) {
        ReportCallbackError(owner, "routine", "unknown exception");
      }
    }
    Finish(s);
  } else if (s.finished) {
    Finish(s);  // stopped from inside its own step
  }
}

void RoutineScheduler::Finish(RoutineState& s) {
  s.finished = true;
  // A coroutine must not be destroyed while it executes. One that stops itself is only flagged
  // here, and Resume calls Finish again after the step.
  if (s.running) return;  // destroyed once its current step returns
  if (s.handle) {
    Routine::Handle h = s.handle;
    // Cleared before destroy, so a destructor in the coroutine that calls back into the scheduler
    // cannot destroy it twice.
    s.handle = {};
    h.destroy();
  }
  dirty_ = true;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  if (RoutineState* s = Find(handle.id)) Finish(*s);
}

void RoutineScheduler::StopAllOf(const Component* owner) {
  if (routines_.empty()) return;
  ObjectId id = owner->id();
  // Goes by index because destroying a coroutine runs destructors that may start routines, and
  // growth would break iterators.
  for (std::size_t i = 0; i < routines_.size(); ++i) {
    RoutineState& s = *routines_[i];
    if (!s.finished && s.owner == id) Finish(s);
  }
}

RoutineState* RoutineScheduler::Find(uint64_t id) const {
  for (auto& s : routines_)
    if (s->id == id && !s->finished) return s.get();
  return nullptr;
}

bool RoutineScheduler::IsRunning(uint64_t id) const { return Find(id) != nullptr; }

std::size_t RoutineScheduler::runningCount() const {
  return std::count_if(routines_.begin(), routines_.end(), [](auto& s) { return !s->finished; });
}

void RoutineScheduler::SuspendSeconds(Routine::Handle h, float seconds) {
  RoutineState* s = h.promise().state;
  s->wait = RoutineState::Wait::Seconds;
  s->waitStart = time_.time;
  s->waitSeconds = seconds;
}

void RoutineScheduler::SuspendFrame(Routine::Handle h) {
  RoutineState* s = h.promise().state;
  s->wait = RoutineState::Wait::Frame;
  s->waitFrame = time_.frameCount;
}

void RoutineScheduler::SuspendFixedStep(Routine::Handle h) {
  RoutineState* s = h.promise().state;
  s->wait = RoutineState::Wait::FixedStep;
  s->waitFixedStep = time_.fixedStepCount;
}

void RoutineScheduler::RunFrameStep() {
  // Routines started or re-suspended during this step wait for a later one.
  std::vector<uint64_t> due;
  for (auto& s : routines_) {
    if (s->finished || s->running) continue;
    // A frame wait begun in frame 10 is ready from frame 11. A 0.5 second wait begun at 2.0 is
    // ready when time reaches 2.5, give or take the epsilon.
    bool ready = (s->wait == RoutineState::Wait::Frame && time_.frameCount > s->waitFrame) ||
                 (s->wait == RoutineState::Wait::Seconds &&
                  time_.time - s->waitStart + kTimeEpsilon >= static_cast<double>(s->waitSeconds));
    if (ready) due.push_back(s->id);
  }
  // Looked up again by id, since a routine resumed earlier in this loop may have stopped this one.
  for (uint64_t id : due)
    if (RoutineState* s = Find(id)) Resume(*s);
  Cleanup();
}

void RoutineScheduler::RunFixedStep() {
  std::vector<uint64_t> due;
  for (auto& s : routines_)
    if (!s->finished && !s->running && s->wait == RoutineState::Wait::FixedStep &&
        time_.fixedStepCount > s->waitFixedStep)
      due.push_back(s->id);
  // Entries finished here stay in the list until the next frame step cleans up.
  for (uint64_t id : due)
    if (RoutineState* s = Find(id)) Resume(*s);
}

void RoutineScheduler::Cleanup() {
  if (!dirty_) return;
  // An entry in mid-step is kept, as Resume still holds a reference to it.
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                 [](auto& s) { return s->finished && !s->running && !s->handle; }),
                  routines_.end());
  dirty_ = false;
}

}  // namespace engine
