#include "engine/Engine.h"

#include <algorithm>

#include "core/FramePacer.h"
#include "core/RoutineScheduler.h"
#include "core/WorldFrame.h"

namespace engine {

namespace {
Engine* gCurrent = nullptr;
constexpr float kHeadlessFrameTime = 1.0f / 60.0f;
constexpr float kMaxFrameTime = 0.1f;
constexpr int kMaxFixedStepsPerFrame = 5;
// Accumulated float time must not lose a fixed step to rounding.
constexpr double kStepEpsilon = 1e-9;

}  // namespace

Engine::Engine(EngineSettings settings)
    : settings_(settings),
      world_(std::make_unique<World>()),
      routines_(std::make_unique<RoutineScheduler>(time_)),
      random_(settings.seed ? settings.seed : Random::SeedFromClock()),
      pacer_(std::make_unique<FramePacer>()),
      fixedFrameTime_(settings.headless),
      previous_(gCurrent) {
  gCurrent = this;
}

Engine::~Engine() {
  // Objects go before the systems and routines they may still call into.
  world_.reset();
  systems_.clear();
  pendingSystems_.clear();
  routines_.reset();
  gCurrent = previous_;
}

Engine* Engine::Current() { return gCurrent; }

void Engine::AddSystem(std::unique_ptr<EngineSystem> system, std::type_index type) {
  systemsByType_[type] = system.get();
  // A system made while the frame walks the list joins when that walk ends, so the
  // running step neither skips nor repeats a system.
  pendingSystems_.push_back(std::move(system));
  if (walkingSystems_ == 0) MergePendingSystems();
}

void Engine::MergePendingSystems() {
  for (auto& s : pendingSystems_) systems_.push_back(std::move(s));
  pendingSystems_.clear();
  std::stable_sort(systems_.begin(), systems_.end(),
                   [](const auto& a, const auto& b) { return a->order() < b->order(); });
}

template <class F>
void Engine::ForSystems(F&& f) {
  ++walkingSystems_;
  for (std::size_t i = 0; i < systems_.size(); ++i) f(*systems_[i]);
  if (--walkingSystems_ == 0 && !pendingSystems_.empty()) MergePendingSystems();
}

float Engine::NextDeltaTime() {
  if (fixedFrameTime_) return kHeadlessFrameTime;
  // Paced to the target rate (the game's movement is tuned per frame) unless unpaced.
  int64_t now = pacer_->WaitNext(settings_.unpaced ? 0 : settings_.targetFrameRate);
  float dt = kHeadlessFrameTime;
  if (lastFrameNanos_ != 0) {
    dt = static_cast<float>((now - lastFrameNanos_) * 1e-9);
    intervalStats_.Add((now - lastFrameNanos_) * 1e-6);
  }
  lastFrameNanos_ = now;
  return std::min(dt, kMaxFrameTime);
}

void Engine::RunFrame() {
  Engine* outer = gCurrent;
  gCurrent = this;
  ++time_.frameCount;
  WorldFrame::Begin(*world_, time_.frameCount);
  ForSystems([](EngineSystem& s) { s.OnFrameStart(); });
  WorldFrame::EnterBody(*world_);

  // 1. Clock.
  // Headless time is counted in exact frames so long runs never drift.
  double dt = fixedFrameTime_ ? 1.0 / 60.0 : static_cast<double>(NextDeltaTime());
  time_.deltaTime = static_cast<float>(dt);
  time_.time = fixedFrameTime_ ? (headlessFrames_ += 1) / 60.0 : time_.time + dt;

  // 2. Fixed steps.
  fixedAccumulator_ += dt;
  int steps = 0;
  while (fixedAccumulator_ + kStepEpsilon >= time_.fixedDeltaTime && steps < kMaxFixedStepsPerFrame) {
    fixedAccumulator_ -= time_.fixedDeltaTime;
    time_.inFixedStep = true;
    WorldFrame::FixedUpdate(*world_);
    ForSystems([&](EngineSystem& s) { s.OnFixedStep(time_.fixedDeltaTime); });
    ++time_.fixedStepCount;
    routines_->RunFixedStep();
    time_.inFixedStep = false;
    ++steps;
  }
  if (steps == kMaxFixedStepsPerFrame) fixedAccumulator_ = std::min<double>(fixedAccumulator_, time_.fixedDeltaTime);

  // 3. Input snapshot.
  eventBuffer_.clear();
  if (inputSource_) {
    inputSource_->Poll(time_.frameCount, time_.time, eventBuffer_);
    if (inputSource_->quitRequested()) quitRequested_ = true;
  }
  input_.BeginFrame(eventBuffer_);

  // 4. UI events and taps.
  ForSystems([](EngineSystem& s) { s.OnPointerEvents(); });
  // 5-6. Start, Update.
  WorldFrame::Start(*world_);
  WorldFrame::Update(*world_);
  // 7. Routines.
  routines_->RunFrameStep();
  // 8. Animation, tweens, particles.
  time_.inAnimateStep = true;
  ForSystems([&](EngineSystem& s) { s.OnAnimate(time_.deltaTime); });
  time_.inAnimateStep = false;
  // 9. Late step, cameras.
  WorldFrame::LateUpdate(*world_);
  ForSystems([](EngineSystem& s) { s.OnCameras(); });
  // 10. Render.
  if (!settings_.headless) ForSystems([](EngineSystem& s) { s.OnRender(); });
  // 11. End of frame.
  ForSystems([](EngineSystem& s) { s.OnFrameEnd(); });
  WorldFrame::End(*world_);
  if (!fixedFrameTime_) frameStats_.Add((FramePacer::Now() - lastFrameNanos_) * 1e-6);
  gCurrent = outer;
}

World& CurrentWorld() { return Engine::Current()->world(); }
const Time& GameTime() { return Engine::Current()->time(); }
Input& CurrentInput() { return Engine::Current()->input(); }
Random& GameRandom() { return Engine::Current()->random(); }
GameObject* CreateObject(std::string name, Transform* parent) {
  return CurrentWorld().CreateObject(std::move(name), parent);
}
void Destroy(GameObject* object) {
  if (object) object->world()->Destroy(object);
}
void Destroy(Component* component) {
  if (component) component->gameObject()->world()->Destroy(component);
}
GameObject* FindObject(std::string_view name) { return CurrentWorld().Find(name); }

}  // namespace engine
