#pragma once
#include <cstdint>

#include "engine/World.h"

namespace engine {

/// The world's steps of a frame, which only the engine's frame loop runs, in this order:
/// Begin, then (after scene activation) EnterBody, FixedUpdate per physics step, Start,
/// Update, LateUpdate, End. Game code never calls them: a step run out of order would
/// start or remove components at points the lifecycle rules do not allow.
struct WorldFrame {
  static void Begin(World& w, uint64_t frame) { w.BeginFrame(frame); }
  /// Ends scene activation: components created from here on start next frame.
  static void EnterBody(World& w) { w.phase_ = World::Phase::Body; }
  static void FixedUpdate(World& w) { w.RunFixedUpdate(); }
  static void Start(World& w) { w.RunStart(); }
  static void Update(World& w) { w.RunUpdate(); }
  static void LateUpdate(World& w) { w.RunLateUpdate(); }
  /// Removes everything Destroy marked.
  static void End(World& w) { w.EndFrame(); }
  /// True while a frame is past its activation point (new components wait a frame).
  static bool InBody(const World& w) { return w.phase_ == World::Phase::Body; }
};

}  // namespace engine
