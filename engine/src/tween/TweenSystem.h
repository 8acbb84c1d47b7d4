#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/Sequence.h"
#include "engine/Tween.h"
#include "tween/TweenState.h"

namespace engine {

/// Owns and advances every tween of an engine, in the animation step (step 8).
/// Slots are only reused after that step's walk, so a killed tween's state stays
/// readable until then and handles, sequences and the walk all see it as dead.
class TweenSystem final : public EngineSystem {
 public:
  /// Animators and clips (lower orders) run before tweens in the animation step,
  /// particles (higher) after.
  static constexpr int kOrder = 100;

  TweenSystem();
  ~TweenSystem() override;

  int order() const override { return kOrder; }
  void OnAnimate(float dt) override;

  /// The tween system of the current engine, made on first use; null without an engine.
  static TweenSystem* Current();
  /// The system and live state behind a handle; nulls when the handle is dead.
  static std::pair<TweenSystem*, TweenState*> Lookup(const Tween& handle);

  Tween Create(std::unique_ptr<TweenDriver> driver, ObjectId target, float duration);
  Sequence CreateSequence();

  /// Puts a tween into a sequence's timeline at `at` seconds.
  void Nest(TweenState& sequence, const Tween& child, double at);
  void AddCallback(TweenState& sequence, double at, std::function<void()> callback);
  void AddInterval(TweenState& sequence, double seconds);

  void Complete(TweenState& s);
  void Kill(TweenState& s, bool complete);
  void Restart(TweenState& s);
  int KillTarget(ObjectId target, bool complete);
  int KillAll(bool complete);
  bool IsTweening(ObjectId target) const;
  int activeCount() const { return activeCount_; }

  /// Timing values from game code: negative, NaN or infinite become 0.
  static float Sanitize(float seconds);

 private:
  enum class Mode { Play, Jump };  // Jump (completion) runs complete callbacks only

  TweenState& NewState();
  Tween HandleOf(const TweenState& s) const;
  uint64_t NextFirstFrame() const;
  TweenState* Child(const SequenceItem& item) const;
  bool Editable(const TweenState& sequence, const char* what) const;

  void Goto(TweenState& s, double position, Mode mode);
  void GotoTween(TweenState& s, double position, Mode mode);
  void GotoSequence(TweenState& s, double position, Mode mode);
  bool MoveLocal(TweenState& s, double to, Mode mode);
  bool Rewind(TweenState& s);
  bool RewindChildren(TweenState& s);
  void CompleteNow(TweenState& s);
  void KillNow(TweenState& s);
  std::vector<std::pair<uint32_t, uint32_t>> Collect(const std::function<bool(const TweenState&)>& match) const;
  int KillCollected(const std::vector<std::pair<uint32_t, uint32_t>>& hits, bool complete);
  void Compact();

  bool Alive(const TweenState& s) const;
  const Object* GuardOwner(const TweenState& s) const;
  bool Call(TweenState& s, const std::function<void()>& fn, const char* name);
  bool Drive(TweenState& s, double localTime);
  bool Capture(TweenState& s);

  Engine* engine_;
  uint32_t serial_;
  std::vector<std::unique_ptr<TweenState>> slots_;
  std::vector<uint64_t> created_;      // creation order of each slot's tween, for kill order
  std::vector<uint32_t> running_;      // top-level tweens in creation order
  std::vector<uint32_t> freeSlots_;
  std::vector<uint32_t> pendingFree_;  // killed, released after the next walk
  std::vector<uint32_t> freedScratch_;
  std::vector<TweenState> released_;
  uint64_t nextCreated_ = 0;
  int activeCount_ = 0;
};

}  // namespace engine
