#pragma once
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/FrameStats.h"
#include "engine/Input.h"
#include "engine/Random.h"
#include "engine/World.h"

namespace engine {

class RoutineScheduler;
class FramePacer;

/// Clocks of the frame. Game time starts at 0 and advances by deltaTime in step 1.
struct Time {
  double time = 0;
  float deltaTime = 0;
  float fixedDeltaTime = 0.02f;
  uint64_t frameCount = 0;  // frames begun so far; the running frame's number
  uint64_t fixedStepCount = 0;
  bool inFixedStep = false;
  bool inAnimateStep = false;  // during step 8; tweens made then first advance in the next frame
};

/// A subsystem that plugs into the frame at its fixed points. Systems with a lower
/// order() run first within each step.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual int order() const { return 0; }
  /// Before step 1: scene activation.
  virtual void OnFrameStart() {}
  /// Step 2, after the FixedUpdates of one fixed step: the physics step and triggers.
  virtual void OnFixedStep(float /*dt*/) {}
  /// Step 4: UI events, then taps on scene objects.
  virtual void OnPointerEvents() {}
  /// Step 8: animators and clips, tweens, particles (by order()).
  virtual void OnAnimate(float /*dt*/) {}
  /// Step 9, after the LateUpdates: the camera rig.
  virtual void OnCameras() {}
  /// Step 10, skipped headless.
  virtual void OnRender() {}
  /// Step 11, before destroyed objects are removed.
  virtual void OnFrameEnd() {}
};

struct EngineSettings {
  bool headless = true;
  uint64_t seed = 0;  // 0 = from the clock
  int targetFrameRate = 60;
  /// Windowed frames run as fast as they can be drawn (for measuring), whatever the rate.
  bool unpaced = false;
};

/// The frame loop and the owner of the world, the clocks, input, randomness,
/// routines and subsystems. One engine is current at a time (the last constructed).
class Engine {
 public:
  explicit Engine(EngineSettings settings = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// The engine game code runs in; null when none exists.
  static Engine* Current();

  World& world() { return *world_; }
  Input& input() { return input_; }
  Random& random() { return random_; }
  const Time& time() const { return time_; }
  RoutineScheduler& routines() { return *routines_; }
  const EngineSettings& settings() const { return settings_; }
  bool headless() const { return settings_.headless; }

  void SetInputSource(std::unique_ptr<InputSource> source) { inputSource_ = std::move(source); }
  InputSource* inputSource() const { return inputSource_.get(); }
  int targetFrameRate() const { return settings_.targetFrameRate; }
  void SetTargetFrameRate(int fps) { settings_.targetFrameRate = fps; }
  bool unpaced() const { return settings_.unpaced; }
  /// Wall-clock cost of recent windowed frames, from the end of the pacing wait to the end
  /// of the frame (the GPU wait of the renderer included); headless frames are not timed.
  const FrameStats& frameStats() const { return frameStats_; }
  /// Wall-clock time between the starts of recent windowed frames.
  const FrameStats& intervalStats() const { return intervalStats_; }
  /// In a window the measured frame time is used, capped at 0.1 s; headless it is 1/60 s.
  void SetFixedFrameTime(bool fixed) { fixedFrameTime_ = fixed; }
  /// After the frame loop stood still (a pause), the next frame counts as one ordinary frame
  /// instead of the time away.
  void ForgetTimeAway() { lastFrameNanos_ = 0; }

  /// Runs one whole frame (steps 1-11).
  void RunFrame();
  void RunFrames(int count) {
    for (int i = 0; i < count && !quitRequested_; ++i) RunFrame();
  }
  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  /// The subsystem of type T, created on first use.
  template <class T>
  T& System() {
    auto it = systemsByType_.find(typeid(T));
    if (it != systemsByType_.end()) return *static_cast<T*>(it->second);
    auto sys = std::make_unique<T>();
    T& ref = *sys;
    AddSystem(std::move(sys), typeid(T));
    return ref;
  }
  template <class T>
  T* FindSystem() {
    auto it = systemsByType_.find(typeid(T));
    return it == systemsByType_.end() ? nullptr : static_cast<T*>(it->second);
  }
  void AddSystem(std::unique_ptr<EngineSystem> system, std::type_index type);

 private:
  float NextDeltaTime();
  template <class F>
  void ForSystems(F&& f);

  EngineSettings settings_;
  std::unique_ptr<World> world_;
  std::unique_ptr<RoutineScheduler> routines_;
  Input input_;
  Random random_;
  Time time_;
  std::unique_ptr<InputSource> inputSource_;
  void MergePendingSystems();
  std::vector<std::unique_ptr<EngineSystem>> systems_;
  std::vector<std::unique_ptr<EngineSystem>> pendingSystems_;
  int walkingSystems_ = 0;
  std::unordered_map<std::type_index, EngineSystem*> systemsByType_;
  std::vector<InputEvent> eventBuffer_;
  double fixedAccumulator_ = 0;
  double headlessFrames_ = 0;
  int64_t lastFrameNanos_ = 0;
  std::unique_ptr<FramePacer> pacer_;
  FrameStats frameStats_;
  FrameStats intervalStats_;
  bool fixedFrameTime_ = true;
  bool quitRequested_ = false;
  Engine* previous_ = nullptr;
};

// Shorthands for game code: they act on the current engine.
World& CurrentWorld();
const Time& GameTime();
Input& CurrentInput();
Random& GameRandom();
GameObject* CreateObject(std::string name, Transform* parent = nullptr);
void Destroy(GameObject* object);
void Destroy(Component* component);
GameObject* FindObject(std::string_view name);

}  // namespace engine
