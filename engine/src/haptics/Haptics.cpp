#include "engine/Haptics.h"

#include "haptics/ControllerRumble.h"

namespace engine {

namespace {
// Enough for any test or debug view; a long run must not grow without bound.
constexpr std::size_t kMaxRecorded = 4096;
}  // namespace

Haptics::Haptics() = default;
Haptics::~Haptics() = default;

void Haptics::Play(HapticType type) {
  if (Engine* e = Engine::Current()) e->System<Haptics>().Pulse(type);
}

void Haptics::Pulse(HapticType type) {
  if (pulses_.size() >= kMaxRecorded) pulses_.erase(pulses_.begin(), pulses_.begin() + kMaxRecorded / 2);
  Engine* e = Engine::Current();
  pulses_.push_back({type, e ? e->time().frameCount : 0});
  if (controller_) controller_->Rumble(RumbleFor(type));
}

void Haptics::EnableController() {
  if (!controller_) controller_ = std::make_unique<ControllerRumble>();
}

bool Haptics::hasController() { return controller_ && controller_->Find(); }

RumbleSettings Haptics::RumbleFor(HapticType type) {
  // Short and light for feedback ticks, longer and heavier as the event matters more.
  switch (type) {
    case HapticType::Selection: return {0.0f, 0.25f, 20};
    case HapticType::LightImpact: return {0.15f, 0.3f, 30};
    case HapticType::MediumImpact: return {0.4f, 0.5f, 50};
    case HapticType::HeavyImpact: return {0.8f, 0.7f, 80};
    case HapticType::Success: return {0.2f, 0.6f, 100};
    case HapticType::Warning: return {0.45f, 0.45f, 150};
    case HapticType::Failure: return {0.7f, 0.5f, 250};
  }
  return {};
}

}  // namespace engine
