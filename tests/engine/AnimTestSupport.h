#pragma once
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/AnimationLibrary.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Registry.h"

namespace animtest {

/// Writes down the named operations clip events call on it, and the stop report of effects.
class EventProbe : public engine::Component {
 public:
  std::vector<std::string> calls;
  int stopped = 0;
  void Note(const char* what) { calls.push_back(what); }
  void OnParticleSystemStopped() override { ++stopped; }
};

inline void RegisterProbe() {
  auto reg = engine::Registry::Instance().Component<EventProbe>("EventProbe");
  for (const char* name : {"A", "B", "C", "S", "E", "End", "Start", "HitEnd"})
    reg.Operation(name, [name](EventProbe& p) { p.Note(name); });
  reg.Operation("Boom", [](EventProbe&) { throw std::runtime_error("boom"); });
}

/// A headless engine at exact 1/60 s frames, a captured log, and a library that reads no files.
class AnimFixture : public ::testing::Test {
 protected:
  engine::Engine eng{engine::EngineSettings{.headless = true, .seed = 7, .targetFrameRate = 60}};
  engine::LogCapture log;

  void SetUp() override {
    RegisterProbe();
    library().SetDataDirectory("/nonexistent");
  }
  engine::AnimationLibrary& library() { return eng.System<engine::AnimationLibrary>(); }
  void AddAsset(const std::string& name, const std::string& json) {
    ASSERT_TRUE(library().AddFromJson(name, json)) << name;
  }
  void Frames(int n) { eng.RunFrames(n); }
};

}  // namespace animtest
