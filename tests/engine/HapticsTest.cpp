/*
 * Checks that haptic pulses are recorded with their type and frame whether or not a controller is
 * there, and that an attached one rumbles according to the kind of pulse. The second test attaches
 * a virtual SDL game controller whose rumble callback stores the motor strengths, so no hardware
 * is needed.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/Haptics.h"

using namespace engine;

namespace {

class Buzzer : public Component {
 public:
  void Update() override {
    // Plays from inside a frame, so the pulse must carry that frame's number, 2.
    if (GameTime().frameCount == 2) Haptics::Play(HapticType::Selection);
  }
};

using HapticsTest = enginetest::EngineFixture;

TEST_F(HapticsTest, RequestedPulsesAreRecordedWithTheirFrame) {
  CreateObject("buzzer")->AddComponent<Buzzer>();
  Frames(3);
  // Played between frames, after the third, so it is recorded with frame 3.
  Haptics::Play(HapticType::HeavyImpact);
  const auto& pulses = eng.System<Haptics>().pulses();
  ASSERT_EQ(pulses.size(), 2u);
  EXPECT_EQ(pulses[0].type, HapticType::Selection);
  EXPECT_EQ(pulses[0].frame, 2u);
  EXPECT_EQ(pulses[1].type, HapticType::HeavyImpact);
  EXPECT_EQ(pulses[1].frame, 3u);
  // No controller backend (headless): nothing is felt and nothing is logged.
  EXPECT_FALSE(eng.System<Haptics>().hasController());
  EXPECT_EQ(log.lines().size(), 0u);
}

struct Rumbles {
  std::vector<std::pair<Uint16, Uint16>> seen;
};

// SDL hands back the userdata pointer from the description, here the test's Rumbles. Returning 0
// reports success to SDL.
int SDLCALL RecordRumble(void* userdata, Uint16 low, Uint16 high) {
  static_cast<Rumbles*>(userdata)->seen.emplace_back(low, high);
  return 0;
}

TEST_F(HapticsTest, PulsesRumbleAnAttachedControllerByKind) {
  Haptics& haptics = eng.System<Haptics>();
  haptics.EnableController();
  Haptics::Play(HapticType::Success);  // nothing attached yet: recorded only
  EXPECT_FALSE(haptics.hasController());

  Rumbles rumbles;
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "test pad";
  // SDL keeps this pointer for its callbacks, so rumbles has to outlive the attached device.
  desc.userdata = &rumbles;
  desc.Rumble = RecordRumble;
  int index = SDL_JoystickAttachVirtualEx(&desc);
  // A negative index means that SDL could not attach the device.
  ASSERT_GE(index, 0) << SDL_GetError();
  ASSERT_TRUE(haptics.hasController());

  for (HapticType t : {HapticType::LightImpact, HapticType::MediumImpact, HapticType::HeavyImpact})
    Haptics::Play(t);
  ASSERT_EQ(rumbles.seen.size(), 3u);
  // Heavier impacts drive both motors harder.
  EXPECT_LT(rumbles.seen[0].first, rumbles.seen[1].first);
  EXPECT_LT(rumbles.seen[1].first, rumbles.seen[2].first);
  EXPECT_LT(rumbles.seen[0].second, rumbles.seen[1].second);
  EXPECT_LT(rumbles.seen[1].second, rumbles.seen[2].second);
  RumbleSettings heavy = Haptics::RumbleFor(HapticType::HeavyImpact);
  // The low strength is a fraction scaled to SDL's 16-bit range and cut to a whole number: 0.5
  // would give 32767.
  EXPECT_EQ(rumbles.seen[2].first, static_cast<Uint16>(heavy.low * 0xFFFF));

  // Unplugged: pulses are recorded and go nowhere.
  SDL_JoystickDetachVirtual(index);
  EXPECT_FALSE(haptics.hasController());
  Haptics::Play(HapticType::Failure);
  // One Success before attaching, three impacts while attached and one Failure after unplugging
  // make five.
  EXPECT_EQ(haptics.pulses().size(), 5u);
}

}  // namespace
