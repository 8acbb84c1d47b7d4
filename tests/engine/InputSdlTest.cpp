#include <SDL.h>
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/Camera.h"
#include "engine/SdlInputSource.h"
#include "platform/sdl/AwayPause.h"
#include "platform/sdl/SdlEventTranslator.h"

using namespace engine;

namespace {

SDL_Event MouseButton(bool down, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.which = which;
  e.button.button = button;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event KeyDown(SDL_Keycode key, bool repeat = false, Uint16 mod = KMOD_NONE) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.sym = key;
  e.key.keysym.mod = mod;
  return e;
}

SDL_Event WindowEvent(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

// A high-DPI window: 540 x 960 window units over a 1080 x 1920 drawable.
const SdlView kHiDpi{{540, 960}, {1080, 1920}};

TEST(SdlEventTranslatorTest, PointerEventsArriveInDrawablePixelsFromTheBottomLeft) {
  using T = InputEvent::Type;
  struct Case {
    const char* what;
    SDL_Event event;
    T type;
    Vec2 position;
  };
  const Case cases[] = {
      {"mouse top-left corner", MouseButton(true, 0, 0), T::PointerDown, {0, 1920}},
      {"mouse scaled by the pixel ratio", MouseMotion(100, 900), T::PointerMove, {200, 120}},
      {"mouse bottom-right corner", MouseMotion(540, 960), T::PointerMove, {1080, 0}},
      {"finger, normalised to the window", Finger(SDL_FINGERDOWN, 3, 0.25f, 0.75f), T::FingerDown, {270, 480}},
  };
  for (const Case& c : cases) {
    SdlEventTranslator tr;
    std::vector<InputEvent> out;
    tr.Translate(c.event, kHiDpi, out);
    ASSERT_EQ(out.size(), 1u) << c.what;
    EXPECT_EQ(out[0].type, c.type) << c.what;
    EXPECT_EQ(out[0].position, c.position) << c.what;
  }
}

TEST(SdlEventTranslatorTest, IgnoresMouseEventsMadeFromTouchAndOtherButtons) {
  SdlEventTranslator tr;
  std::vector<InputEvent> out;
  tr.Translate(MouseButton(true, 5, 5, SDL_TOUCH_MOUSEID), kHiDpi, out);
  tr.Translate(MouseMotion(6, 6, SDL_TOUCH_MOUSEID), kHiDpi, out);
  tr.Translate(MouseButton(false, 6, 6, SDL_TOUCH_MOUSEID), kHiDpi, out);
  tr.Translate(MouseButton(true, 5, 5, 0, SDL_BUTTON_RIGHT), kHiDpi, out);
  tr.Translate(KeyDown(SDLK_a, /*repeat=*/true), kHiDpi, out);
  EXPECT_TRUE(out.empty());
}

TEST(SdlEventTranslatorTest, WindowKeysAndLostFocus) {
  SdlEventTranslator tr;
  std::vector<InputEvent> out;
  using A = SdlEventTranslator::Action;
  EXPECT_EQ(tr.Translate(KeyDown(SDLK_ESCAPE), kHiDpi, out), A::Quit);
  EXPECT_EQ(tr.Translate(KeyDown(SDLK_F11), kHiDpi, out), A::ToggleFullscreen);
  ASSERT_EQ(out.size(), 2u);  // both still reach the game as keys
  EXPECT_EQ(out[0].key, Key::Escape);
  EXPECT_EQ(out[1].key, Key::F11);

  // A press held while the focus goes elsewhere is released, or the drag would stick.
  out.clear();
  tr.Translate(MouseButton(true, 10, 10), kHiDpi, out);
  tr.Translate(Finger(SDL_FINGERDOWN, 4, 0.5f, 0.5f), kHiDpi, out);
  out.clear();
  EXPECT_EQ(tr.Translate(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), kHiDpi, out), A::FocusLost);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].type, InputEvent::Type::FingerUp);
  EXPECT_EQ(out[1].type, InputEvent::Type::PointerUp);
  EXPECT_EQ(out[1].position, Vec2(20, 1900));
  out.clear();
  tr.Translate(MouseButton(false, 10, 10), kHiDpi, out);  // the late real release is not a second one
  EXPECT_TRUE(out.empty());
}

TEST(SdlEventTranslatorTest, WindowCommandsWithModifiersAndWindowStates) {
  using A = SdlEventTranslator::Action;
  struct Case {
    const char* name;
    SDL_Event event;
    A action;
    bool reachesGame;
  };
  const Case cases[] = {
      {"Alt+Enter", KeyDown(SDLK_RETURN, false, KMOD_LALT), A::ToggleFullscreen, false},
      {"Alt+keypad Enter", KeyDown(SDLK_KP_ENTER, false, KMOD_RALT), A::ToggleFullscreen, false},
      {"Ctrl+Q", KeyDown(SDLK_q, false, KMOD_LCTRL), A::Quit, false},
      {"Enter alone", KeyDown(SDLK_RETURN), A::None, true},
      {"Q alone", KeyDown(SDLK_q), A::None, true},
      {"Ctrl+Alt+Enter is no command", KeyDown(SDLK_RETURN, false, KMOD_LALT | KMOD_LCTRL), A::None, true},
      {"minimised", WindowEvent(SDL_WINDOWEVENT_MINIMIZED), A::Hidden, false},
      {"hidden", WindowEvent(SDL_WINDOWEVENT_HIDDEN), A::Hidden, false},
      {"restored", WindowEvent(SDL_WINDOWEVENT_RESTORED), A::Shown, false},
      {"shown", WindowEvent(SDL_WINDOWEVENT_SHOWN), A::Shown, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SdlEventTranslator tr;
    std::vector<InputEvent> out;
    EXPECT_EQ(tr.Translate(c.event, kHiDpi, out), c.action);
    EXPECT_EQ(out.size(), c.reachesGame ? 1u : 0u);
  }
}

// The events AwayPause lets through for one window-system event.
std::vector<InputEvent::Type> Passed(AwayPause& pause, std::vector<InputEvent> events) {
  pause.Filter(events, 0);
  std::vector<InputEvent::Type> types;
  for (const InputEvent& e : events) types.push_back(e.type);
  return types;
}

InputEvent Ev(InputEvent::Type type, int64_t finger = 0) {
  InputEvent e;
  e.type = type;
  e.finger = finger;
  return e;
}

TEST(AwayPauseTest, FocusLossPausesUntilAPressThatNeverReachesTheGame) {
  using T = InputEvent::Type;
  using Types = std::vector<T>;
  AwayPause pause;
  pause.SetEnabled(true);
  EXPECT_FALSE(pause.paused());
  EXPECT_EQ(Passed(pause, {Ev(T::PointerDown)}), Types{T::PointerDown});
  // The translator releases the held button on focus loss; that release still ends the drag.
  EXPECT_EQ(Passed(pause, {Ev(T::PointerUp)}), Types{T::PointerUp});
  pause.FocusLost();
  EXPECT_TRUE(pause.paused());
  EXPECT_EQ(Passed(pause, {Ev(T::PointerMove), Ev(T::FingerMove, 3)}), Types{});
  // The click that brings the window back resumes, and neither it nor its release is seen;
  // what follows it in the same batch is.
  EXPECT_EQ(Passed(pause, {Ev(T::PointerDown), Ev(T::PointerMove)}), Types{T::PointerMove});
  EXPECT_FALSE(pause.paused());
  EXPECT_EQ(Passed(pause, {Ev(T::FingerDown, 5), Ev(T::PointerUp)}), Types{T::FingerDown});
  EXPECT_EQ(Passed(pause, {Ev(T::PointerDown), Ev(T::PointerUp)}), (Types{T::PointerDown, T::PointerUp}));

  // A finger or a key resumes as well; only the resuming finger's own release is dropped.
  pause.FocusLost();
  EXPECT_EQ(Passed(pause, {Ev(T::FingerDown, 7)}), Types{});
  EXPECT_EQ(Passed(pause, {Ev(T::FingerUp, 5), Ev(T::FingerUp, 7)}), Types{T::FingerUp});
  pause.FocusLost();
  EXPECT_EQ(Passed(pause, {Ev(T::KeyDown), Ev(T::KeyDown)}), Types{T::KeyDown});
}

TEST(AwayPauseTest, AHiddenWindowStaysPausedUntilShownAndScriptedRunsNeverPause) {
  using T = InputEvent::Type;
  using Types = std::vector<T>;
  AwayPause pause;
  pause.SetEnabled(true);
  pause.Hidden();
  pause.FocusLost();
  EXPECT_EQ(Passed(pause, {Ev(T::KeyDown), Ev(T::PointerDown)}), Types{});  // no press reaches a hidden window
  EXPECT_TRUE(pause.paused());
  pause.Shown();
  EXPECT_TRUE(pause.paused());  // shown, but the focus has not come back with a press yet
  EXPECT_EQ(Passed(pause, {Ev(T::PointerDown)}), Types{});
  EXPECT_FALSE(pause.paused());

  pause.Hidden();
  EXPECT_TRUE(pause.paused());
  pause.Shown();  // minimised and restored with the focus kept: back at once
  EXPECT_FALSE(pause.paused());

  AwayPause scripted;
  scripted.Hidden();
  scripted.FocusLost();
  EXPECT_FALSE(scripted.paused());
  EXPECT_EQ(Passed(scripted, {Ev(T::PointerDown), Ev(T::PointerUp)}), (Types{T::PointerDown, T::PointerUp}));
}

// Events go through SDL's own queue and the engine's frame, as in a window.
class SdlInputSourceTest : public enginetest::EngineFixture {
 protected:
  void SetUp() override {
    auto source = std::make_unique<SdlInputSource>();
    sdl = source.get();
    eng.SetInputSource(std::move(source));
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  // One frame with these events queued before it.
  void Frame(std::initializer_list<SDL_Event> events) {
    for (SDL_Event e : events) SDL_PushEvent(&e);
    eng.RunFrame();
  }
  std::string Flags() {
    Input& in = eng.input();
    return std::string(in.GetPointerDown() ? "D" : "-") + (in.GetPointer() ? "H" : "-") +
           (in.GetPointerUp() ? "U" : "-");
  }
  SdlInputSource* sdl = nullptr;
};

TEST_F(SdlInputSourceTest, MousePressHoldAndReleaseAcrossFrames) {
  // No window: coordinates are drawable pixels of the 540 x 960 screen.
  Frame({MouseButton(true, 100, 900)});
  EXPECT_EQ(Flags(), "DH-");
  EXPECT_EQ(eng.input().pointerPosition(), Vec2(100, 60));
  Frame({MouseMotion(120, 800)});
  EXPECT_EQ(Flags(), "-H-");
  EXPECT_EQ(eng.input().pointerPosition(), Vec2(120, 160));
  Frame({});
  EXPECT_EQ(Flags(), "-H-");
  Frame({MouseButton(false, 130, 700)});
  EXPECT_EQ(Flags(), "--U");
  EXPECT_EQ(eng.input().pointerPosition(), Vec2(130, 260));
  Frame({});
  EXPECT_EQ(Flags(), "---");
  // Pressed and released between two frames: both edges are seen in one frame.
  Frame({MouseButton(true, 10, 10), MouseButton(false, 12, 10)});
  EXPECT_EQ(Flags(), "D-U");
  EXPECT_EQ(eng.input().pointerPosition(), Vec2(12, 950));
  Frame({});
  EXPECT_EQ(Flags(), "---");
}

TEST_F(SdlInputSourceTest, AFingerIsOnePointerEvenWithItsMouseTwin) {
  eng.input().SetMultiTouchEnabled(false);
  // SDL also reports the first finger as mouse events from SDL_TOUCH_MOUSEID.
  Frame({Finger(SDL_FINGERDOWN, 0, 0.5f, 0.25f), MouseButton(true, 270, 240, SDL_TOUCH_MOUSEID)});
  EXPECT_EQ(Flags(), "DH-");
  EXPECT_EQ(eng.input().pointerPosition(), Vec2(270, 720));
  Frame({Finger(SDL_FINGERDOWN, 1, 0.9f, 0.9f), Finger(SDL_FINGERMOTION, 1, 0.8f, 0.8f)});
  EXPECT_EQ(Flags(), "-H-");
  EXPECT_EQ(eng.input().touchCount(), 1);
  EXPECT_EQ(eng.input().pointerPosition(), Vec2(270, 720));  // the second finger does not steer
  Frame({Finger(SDL_FINGERMOTION, 0, 0.5f, 0.5f), MouseMotion(270, 480, SDL_TOUCH_MOUSEID)});
  EXPECT_EQ(Flags(), "-H-");
  EXPECT_EQ(eng.input().pointerPosition(), Vec2(270, 480));
  Frame({Finger(SDL_FINGERUP, 0, 0.5f, 0.5f), MouseButton(false, 270, 480, SDL_TOUCH_MOUSEID)});
  EXPECT_EQ(Flags(), "--U");
  Frame({Finger(SDL_FINGERUP, 1, 0.8f, 0.8f)});
  EXPECT_EQ(Flags(), "---");
}

TEST_F(SdlInputSourceTest, KeysAreReportedOnceAndEscapeQuits) {
  Frame({KeyDown(SDLK_SPACE), KeyDown(SDLK_a)});
  EXPECT_TRUE(eng.input().GetKeyDown(Key::Space));
  EXPECT_TRUE(eng.input().GetKeyDown(Key::A));
  Frame({KeyDown(SDLK_SPACE, /*repeat=*/true)});
  EXPECT_FALSE(eng.input().GetKeyDown(Key::Space));
  EXPECT_FALSE(eng.quitRequested());
  Frame({KeyDown(SDLK_ESCAPE)});
  EXPECT_TRUE(eng.quitRequested());
}

TEST_F(SdlInputSourceTest, APausedSourceWaitsForTheResumingPressAndSwallowsIt) {
  sdl->SetPauseWhenAway(true);
  Frame({MouseButton(true, 100, 900), WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)});
  EXPECT_EQ(Flags(), "D-U");  // the focus loss ended the press in the same frame
  EXPECT_TRUE(sdl->paused());
  SDL_Event press = MouseButton(true, 200, 500), release = MouseButton(false, 200, 500);
  SDL_Event motion = MouseMotion(150, 600);
  SDL_PushEvent(&motion);
  sdl->WaitWhilePaused(0);
  EXPECT_TRUE(sdl->paused());  // moving over the window is not coming back
  SDL_PushEvent(&press);
  sdl->WaitWhilePaused(0);
  EXPECT_FALSE(sdl->paused());
  Frame({release});
  EXPECT_EQ(Flags(), "---");
  // Esc still quits a paused game.
  Frame({WindowEvent(SDL_WINDOWEVENT_MINIMIZED)});
  EXPECT_TRUE(sdl->paused());
  SDL_Event esc = KeyDown(SDLK_ESCAPE);
  SDL_PushEvent(&esc);
  sdl->WaitWhilePaused(0);
  EXPECT_TRUE(sdl->quitRequested());
}

TEST_F(SdlInputSourceTest, ClosingTheWindowQuits) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Frame({quit});
  EXPECT_TRUE(eng.quitRequested());
}

}  // namespace
