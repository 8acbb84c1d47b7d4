/*
 * Gives engine tests a headless engine with a fixed seed that advances only when Frames() is
 * called, and a component that writes down its lifecycle calls with frame numbers.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace enginetest {

/// A headless engine stepping exact 1/60 s frames, with the log captured.
class EngineFixture : public ::testing::Test {
 protected:
  engine::Engine eng{engine::EngineSettings{.headless = true, .seed = 1, .targetFrameRate = 60}};
  // Declared after eng, so capturing starts once the engine is constructed and ends before it is
  // destroyed.
  engine::LogCapture log;

  engine::World& world() { return eng.world(); }
  void Frames(int n) { eng.RunFrames(n); }
  uint64_t frame() const { return eng.time().frameCount; }
};

/// Records lifecycle calls as "<name>.<callback>@<frame>" into a shared journal.
class Recorder : public engine::Component {
 public:
  std::vector<std::string>* journal = nullptr;
  std::string label = "r";
  void Note(const char* what) {
    // The test owns the list and must keep it alive as long as callbacks can arrive; a null
    // journal turns recording off.
    if (journal) journal->push_back(label + "." + what + "@" + std::to_string(engine::GameTime().frameCount));
  }
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
};

}  // namespace enginetest
