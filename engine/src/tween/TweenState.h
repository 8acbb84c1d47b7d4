#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Ease.h"
#include "engine/Object.h"
#include "engine/Tween.h"
#include "tween/TweenDriver.h"

namespace engine {

inline constexpr uint32_t kNoTween = UINT32_MAX;

/// One entry of a sequence's timeline: a nested tween or a callback at `start`.
struct SequenceItem {
  double start = 0;
  uint32_t child = kNoTween;
  uint32_t childGeneration = 0;
  std::function<void()> callback;
};

/// Everything about one tween or sequence; lives in a slot of the tween system.
struct TweenState {
  uint32_t index = 0;
  uint32_t generation = 1;  // bumped when killed, so every handle to it goes stale
  bool killed = false;

  // Settings.
  float delay = 0;
  float duration = 0;  // of one loop; a sequence's is its timeline length
  int loops = 1;       // -1 = forever
  LoopType loopType = LoopType::Restart;
  Ease ease = Ease::OutQuad;
  float overshoot = kDefaultOvershoot;
  bool autoKill = true;
  bool relative = false;
  ObjectId target;
  ObjectId owner;
  std::function<void()> onStart;
  std::function<void()> onComplete;
  std::unique_ptr<TweenDriver> driver;  // null for a sequence
  bool isSequence = false;
  std::vector<SequenceItem> items;  // sorted by start
  double lastAppendStart = 0;

  // Playback.
  uint64_t firstFrame = 0;  // first frame whose animation step may advance it
  uint32_t parent = kNoTween;
  double position = 0;  // seconds since the first advance, delay included
  bool advanced = false;
  bool started = false;
  bool startFired = false;
  bool completed = false;
  bool paused = false;
  int64_t loop = 0;   // sequences: the loop being played
  double local = -1;  // sequences: timeline time reached in that loop; -1 = none yet

  /// Delay plus every loop; infinite when looping forever.
  double FullDuration() const;
};

}  // namespace engine
